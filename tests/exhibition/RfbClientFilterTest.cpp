#include "exhibition/RfbClientFilter.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {
// A viewer's handshake: its version, "no security", a ClientInit asking not to share.
const QByteArray Handshake = QByteArrayLiteral("RFB 003.008\n\x01") + QByteArray(1, '\0');
const QByteArray SharedHandshake = QByteArrayLiteral("RFB 003.008\n\x01\x01");

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray made;
    for (const int value : values)
        made.append(static_cast<char>(value));
    return made;
}

QByteArray setEncodings(std::initializer_list<qint32> encodings)
{
    QByteArray message = bytes({ 2, 0 });
    const auto count = qToBigEndian<quint16>(static_cast<quint16>(encodings.size()));
    message.append(reinterpret_cast<const char*>(&count), 2);
    for (const qint32 encoding : encodings) {
        const auto big = qToBigEndian(encoding);
        message.append(reinterpret_cast<const char*>(&big), 4);
    }
    return message;
}

const QByteArray Pointer = bytes({ 5, 1, 0, 10, 0, 20 });
const QByteArray Key = bytes({ 4, 1, 0, 0, 0, 0, 0xff, 0x1b });
const QByteArray UpdateRequest = bytes({ 3, 0, 0, 0, 0, 0, 4, 0, 3, 0 });
const QByteArray Fence = bytes({ 248, 0, 0, 0, 0, 0, 0, 3, 2, 7, 7 });
const QByteArray ExtendedKey = bytes({ 255, 0, 0, 1, 0, 0, 0xff, 0x1b, 0, 0, 0, 1 });
constexpr qint32 Tight = 7;
constexpr qint32 Raw = 0;
constexpr qint32 DesktopSize = -223;
// The compression levels 2 (the viewer's usual) and 0 (the sessions').
constexpr qint32 CompressionLevel2 = -254;
constexpr qint32 SessionCompression = -256;
constexpr qint32 ExtendedClipboard = static_cast<qint32>(0xC0A1E5CE);
constexpr qint32 Cursor = -239;
constexpr qint32 VMwareCursor = 0x574D5664;
}

// What a viewer may send goes on as it came, whole or cut into pieces anywhere; the screen is
// always shared; encodings lose the JPEG quality levels, the clipboard and the viewer's pointer,
// and take the sessions' compression level instead of the viewer's.
TEST(RfbClientFilter, LetsOnPointerKeysAndPictureRequests)
{
    const struct {
        const char* what;
        QByteArray sent;
        QByteArray passed;
    } cases[] = {
        { "pointer and key", Handshake + Pointer + Key, SharedHandshake + Pointer + Key },
        { "update request, fence, extended key", Handshake + UpdateRequest + Fence + ExtendedKey,
            SharedHandshake + UpdateRequest + Fence + ExtendedKey },
        { "lossless encodings", Handshake + setEncodings({ Tight, -26, ExtendedClipboard, -500, Raw, DesktopSize, -766 }),
            SharedHandshake + setEncodings({ Tight, Raw, DesktopSize, SessionCompression }) },
        { "the server's pointer", Handshake + setEncodings({ Tight, VMwareCursor, Cursor, -240, -314, DesktopSize }),
            SharedHandshake + setEncodings({ Tight, DesktopSize, SessionCompression }) },
        { "the sessions' compression", Handshake + setEncodings({ Tight, CompressionLevel2, -247, SessionCompression, Raw }),
            SharedHandshake + setEncodings({ Tight, Raw, SessionCompression }) },
    };
    for (const auto& c : cases) {
        exhibition::RfbClientFilter whole;
        QByteArray passed;
        EXPECT_TRUE(whole.Feed(c.sent, passed)) << c.what << ": " << whole.Refusal().toStdString();
        EXPECT_EQ(passed.toHex(), c.passed.toHex()) << c.what;

        exhibition::RfbClientFilter cut;
        QByteArray passedCut;
        for (const char byte : c.sent)
            EXPECT_TRUE(cut.Feed(QByteArrayView(&byte, 1), passedCut)) << c.what;
        EXPECT_EQ(passedCut.toHex(), c.passed.toHex()) << c.what << ", byte by byte";
    }
}

// Anything else is refused, what came before it in the same feed having gone on, and nothing
// passes after a refusal.
TEST(RfbClientFilter, RefusesTheRest)
{
    const struct {
        const char* what;
        QByteArray sent;
        QByteArray passed;
    } cases[] = {
        { "an older protocol", QByteArrayLiteral("RFB 003.003\n"), {} },
        { "not RFB", QByteArrayLiteral("GET / HTTP/1.1\r\n"), {} },
        { "a password", QByteArrayLiteral("RFB 003.008\n\x02"), QByteArrayLiteral("RFB 003.008\n") },
        { "the clipboard", Handshake + Pointer + bytes({ 6, 0, 0, 0, 0, 0, 0, 1, 'a' }), SharedHandshake + Pointer },
        { "a screen resize", Handshake + bytes({ 251, 0, 3, 0, 2, 88, 1 }), SharedHandshake },
        { "an unknown message", Handshake + bytes({ 99 }), SharedHandshake },
        { "too many encodings", Handshake + bytes({ 2, 0, 0x10, 0 }), SharedHandshake },
        { "a long fence", Handshake + bytes({ 248, 0, 0, 0, 0, 0, 0, 0, 200 }), SharedHandshake },
        { "a QEMU audio message", Handshake + bytes({ 255, 1, 0, 0 }), SharedHandshake },
        { "a version that never ends", QByteArray(5000, 'R'), {} },
    };
    for (const auto& c : cases) {
        exhibition::RfbClientFilter filter;
        QByteArray passed;
        EXPECT_FALSE(filter.Feed(c.sent, passed)) << c.what;
        EXPECT_EQ(passed.toHex(), c.passed.toHex()) << c.what;
        EXPECT_FALSE(filter.Refusal().isEmpty()) << c.what;
        QByteArray after;
        EXPECT_FALSE(filter.Feed(Pointer, after)) << c.what;
        EXPECT_TRUE(after.isEmpty()) << c.what;
    }
}
