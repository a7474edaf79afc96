#include "exhibition/RequestBounds.h"

#include <gtest/gtest.h>

namespace {
using exhibition::RequestBounds;
using Verdict = RequestBounds::Verdict;

QByteArray post(const QByteArray& body)
{
    return "POST /sessions HTTP/1.1\r\nHost: ici\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

struct Case {
    const char* what;
    QByteArray bytes;
    Verdict verdict;
};

class RequestBoundsTest : public testing::TestWithParam<Case> { };

// The verdict is the same whether the bytes come at once or one by one.
TEST_P(RequestBoundsTest, RefusesWhatGoesBeyond)
{
    RequestBounds whole;
    EXPECT_EQ(whole.Feed(GetParam().bytes), GetParam().verdict) << GetParam().what << ", at once";
    RequestBounds cut;
    Verdict verdict = Verdict::Within;
    for (qsizetype i = 0; i < GetParam().bytes.size() && verdict == Verdict::Within; ++i)
        verdict = cut.Feed(QByteArrayView(GetParam().bytes).sliced(i, 1));
    EXPECT_EQ(verdict, GetParam().verdict) << GetParam().what << ", byte by byte";
}

const QByteArray Get = "GET / HTTP/1.1\r\nHost: ici\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(Requests, RequestBoundsTest,
    testing::Values(
        Case { "a page", Get, Verdict::Within },
        Case { "a session asked for", post("stillpicture"), Verdict::Within },
        Case { "a body at the bound", post(QByteArray(RequestBounds::MostBodyBytes, 'a')), Verdict::Within },
        Case { "a body over the bound, before it comes",
            "POST /sessions HTTP/1.1\r\nContent-Length: " + QByteArray::number(RequestBounds::MostBodyBytes + 1) + "\r\n\r\n",
            Verdict::BodyTooLong },
        Case { "a length beyond any number", "POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", Verdict::BodyTooLong },
        Case { "a huge length in capitals", "POST / HTTP/1.1\r\nCONTENT-LENGTH:   1000000000\r\n\r\n", Verdict::BodyTooLong },
        Case { "a length that is no number", "POST / HTTP/1.1\r\nContent-Length: douze\r\n\r\n", Verdict::LengthMissing },
        Case { "a negative length", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Verdict::LengthMissing },
        Case { "a body in chunks", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", Verdict::LengthMissing },
        Case { "a head that never ends", "GET / HTTP/1.1\r\nX-Long: " + QByteArray(RequestBounds::MostHeadBytes, 'a'), Verdict::HeadTooLong },
        Case { "pages one after the other", Get.repeated(200), Verdict::Within },
        Case { "a body that reads as a head", post("GET / HTTP/1.1\r\nContent-Length: 999999\r\n\r\n") + Get, Verdict::Within },
        Case { "a second request too large", post("kallo0") + "POST / HTTP/1.1\r\nContent-Length: 5000\r\n\r\n", Verdict::BodyTooLong },
        Case { "a WebSocket's messages after its head",
            "GET /vnc/0 HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n" + QByteArray(100000, '\x82'),
            Verdict::Within }));
}
