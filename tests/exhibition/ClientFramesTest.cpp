#include "exhibition/ClientFrames.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {
using exhibition::ClientFrames;
using Verdict = ClientFrames::Verdict;

// A binary frame of `payload`, masked or not, its length in as many bytes as it needs.
QByteArray frame(const QByteArray& payload, bool masked = true)
{
    QByteArray bytes(1, '\x82');
    const char mask = masked ? '\x80' : '\0';
    const qsizetype size = payload.size();
    if (size < 126) {
        bytes += char(mask | size);
    } else if (size < 65536) {
        bytes += char(mask | 126);
        bytes += char(size >> 8);
        bytes += char(size & 0xff);
    } else {
        bytes += char(mask | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes += char((quint64(size) >> shift) & 0xff);
    }
    if (masked)
        bytes += QByteArray("\x12\x34\x56\x78", 4);
    // The payload as it is: its bytes are never looked at, masked or not.
    return bytes + payload;
}

struct Case {
    const char* what;
    QByteArray bytes;
    Verdict verdict;
};

class ClientFramesTest : public testing::TestWithParam<Case> { };

// The verdict is the same whether the bytes come at once or one by one.
TEST_P(ClientFramesTest, RefusesUnmaskedFrames)
{
    const Case& row = GetParam();
    ClientFrames whole;
    EXPECT_EQ(whole.Feed(row.bytes), row.verdict) << row.what << ", at once";
    ClientFrames cut;
    Verdict verdict = Verdict::Within;
    for (qsizetype i = 0; i < row.bytes.size() && verdict == Verdict::Within; ++i)
        verdict = cut.Feed(QByteArrayView(row.bytes).sliced(i, 1));
    EXPECT_EQ(verdict, row.verdict) << row.what << ", byte by byte";
}

INSTANTIATE_TEST_SUITE_P(Frames, ClientFramesTest,
    testing::Values(
        Case { "the viewer's greeting", frame("RFB 003.008\n"), Verdict::Within },
        Case { "an empty frame", frame({}), Verdict::Within },
        Case { "frames one after the other", frame("a").repeated(50) + frame(QByteArray(300, 'b')) + frame(QByteArray(70000, 'c')),
            Verdict::Within },
        Case { "a payload that reads as an unmasked head", frame(QByteArray(10, '\x02')) + frame("x"), Verdict::Within },
        Case { "an unmasked frame", frame("RFB 003.008\n", false), Verdict::Unmasked },
        Case { "an unmasked frame after masked ones", frame(QByteArray(200, 'a')) + frame("b", false), Verdict::Unmasked },
        Case { "an unmasked long frame", frame(QByteArray(70000, 'c'), false), Verdict::Unmasked }));
}
