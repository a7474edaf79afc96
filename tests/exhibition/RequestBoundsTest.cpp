#include "exhibition/RequestBounds.h"

#include <gtest/gtest.h>

namespace {
using exhibition::RequestBounds;
using Verdict = RequestBounds::Verdict;

QByteArray post(const QByteArray& body, const QByteArray& fields = {})
{
    return "POST /sessions HTTP/1.1\r\nHost: ici\r\n" + fields + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray webSocket(const QByteArray& fields, const QByteArray& requestLine = "GET /vnc/0 HTTP/1.1")
{
    return requestLine + "\r\nHost: ici:8080\r\n" + fields + "\r\n";
}

const QByteArray Key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
const QByteArray Handshake = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" + Key;

struct Case {
    const char* what;
    QByteArray bytes;
    Verdict verdict;
    // Whether the server reads each request as it comes, or leaves them waiting.
    bool serverReads { true };
};

class RequestBoundsTest : public testing::TestWithParam<Case> { };

// The verdict is the same whether the bytes come at once or one by one.
TEST_P(RequestBoundsTest, RefusesWhatGoesBeyond)
{
    const Case& row = GetParam();
    RequestBounds whole;
    EXPECT_EQ(whole.Feed(row.bytes), row.verdict) << row.what << ", at once";
    RequestBounds cut;
    Verdict verdict = Verdict::Within;
    for (qsizetype i = 0; i < row.bytes.size() && verdict == Verdict::Within; ++i) {
        verdict = cut.Feed(QByteArrayView(row.bytes).sliced(i, 1));
        if (row.serverReads)
            cut.Read(cut.Fed());
    }
    EXPECT_EQ(verdict, row.verdict) << row.what << ", byte by byte";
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
        Case { "pages sent ahead, as many as may wait", Get.repeated(RequestBounds::MostWaitingRequests), Verdict::Within, false },
        Case { "pages sent ahead, one too many", Get.repeated(RequestBounds::MostWaitingRequests + 1), Verdict::TooManyWaiting, false },
        Case { "a body that reads as a head", post("GET / HTTP/1.1\r\nContent-Length: 999999\r\n\r\n") + Get, Verdict::Within },
        Case { "a second request too large", post("kallo0") + "POST / HTTP/1.1\r\nContent-Length: 5000\r\n\r\n", Verdict::BodyTooLong },
        Case { "a WebSocket's messages after its head", webSocket(Handshake) + QByteArray(100000, '\x82'), Verdict::Within },
        Case { "a WebSocket from the server's own page", webSocket(Handshake + "Origin: http://ici:8080\r\n"), Verdict::Within },
        Case { "a WebSocket from another site's page", webSocket(Handshake + "Origin: http://ailleurs.example\r\n"), Verdict::ForeignOrigin },
        Case { "a WebSocket without a key", webSocket("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"),
            Verdict::BadUpgrade },
        Case { "a WebSocket without a key, then a huge body",
            webSocket("Upgrade: websocket\r\nConnection: Upgrade\r\n") + QByteArray(100000, 'a'), Verdict::BadUpgrade },
        Case { "a WebSocket whose key is too short", webSocket("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                                                               "Sec-WebSocket-Key: c2hvcnQ=\r\n"),
            Verdict::BadUpgrade },
        Case { "a WebSocket of another version", webSocket("Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 8\r\n" + Key),
            Verdict::BadUpgrade },
        Case { "a WebSocket with a body", webSocket(Handshake + "Content-Length: 10\r\n"), Verdict::BadUpgrade },
        Case { "a WebSocket asked by POST", webSocket(Handshake, "POST /vnc/0 HTTP/1.1"), Verdict::BadUpgrade },
        Case { "a WebSocket over HTTP/1.0", webSocket(Handshake, "GET /vnc/0 HTTP/1.0"), Verdict::BadUpgrade },
        Case { "an upgrade to another protocol", webSocket("Upgrade: h2c\r\nConnection: Upgrade\r\n"), Verdict::BadUpgrade },
        Case { "an upgrade the Connection field alone asks", webSocket("Connection: Upgrade\r\n"), Verdict::BadUpgrade },
        Case { "a session asked from the server's own page", post("kallo0", "Origin: http://ici\r\n"), Verdict::Within },
        Case { "a session asked through a TLS proxy", "POST /sessions HTTP/1.1\r\nHost: pieces.example.org\r\nOrigin: https://pieces.example.org\r\n"
                                                      "Content-Length: 0\r\n\r\n",
            Verdict::Within },
        Case { "a session asked from another site's page", post("kallo0", "Origin: https://ailleurs.example\r\n"), Verdict::ForeignOrigin },
        Case { "a session asked from another port", "POST /sessions HTTP/1.1\r\nHost: ici:8080\r\nOrigin: http://ici:8081\r\n"
                                                    "Content-Length: 0\r\n\r\n",
            Verdict::ForeignOrigin },
        Case { "a session asked from a page of no origin", post("kallo0", "Origin: null\r\n"), Verdict::ForeignOrigin },
        Case { "a session asked from a host's namesake", post("kallo0", "Origin: http://ici.ailleurs.example\r\n"), Verdict::ForeignOrigin },
        Case { "a link from another site's page", "GET / HTTP/1.1\r\nHost: ici\r\nOrigin: https://ailleurs.example\r\n\r\n", Verdict::Within }));

struct Ending {
    const char* what;
    QByteArray bytes;
    // Whether the connection closes once all of it is read.
    bool last;
};

class RequestEndingTest : public testing::TestWithParam<Ending> { };

// A connection closes after the request that asks for it, once the server has read it whole.
TEST_P(RequestEndingTest, ClosesAfterTheLastRequest)
{
    const Ending& row = GetParam();
    RequestBounds bounds;
    ASSERT_EQ(bounds.Feed(row.bytes), Verdict::Within) << row.what;
    EXPECT_FALSE(bounds.LastRead()) << row.what << ": before the server read it";
    bounds.Read(bounds.Fed() - 1);
    EXPECT_FALSE(bounds.LastRead()) << row.what << ": before the server read its last byte";
    bounds.Read(bounds.Fed());
    EXPECT_EQ(bounds.LastRead(), row.last) << row.what;
    EXPECT_TRUE(bounds.BetweenRequests()) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestEndingTest,
    testing::Values(
        Ending { "HTTP/1.1", Get, false },
        Ending { "HTTP/1.0", "GET / HTTP/1.0\r\n\r\n", true },
        Ending { "HTTP/1.0 kept alive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false },
        Ending { "Connection: close", "GET / HTTP/1.1\r\nHost: ici\r\nConnection: close\r\n\r\n", true },
        Ending { "Connection: close among others", "GET / HTTP/1.1\r\nConnection: TE, Close\r\n\r\n", true },
        Ending { "a session asked last, with its body", post("stillpicture", "Connection: close\r\n"), true }));

TEST(RequestBoundsTest, TakesPagesOneAfterTheOther)
{
    RequestBounds bounds;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(bounds.Feed(Get), Verdict::Within) << "page " << i;
        bounds.Read(bounds.Fed());
    }
}

TEST(RequestBoundsTest, AnswersNothingAfterTheLastRequest)
{
    RequestBounds bounds;
    const QByteArray last = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(bounds.Feed(last + Get.repeated(2 * RequestBounds::MostWaitingRequests)), Verdict::Within);
    bounds.Read(last.size());
    EXPECT_TRUE(bounds.LastRead());
}

TEST(RequestBoundsTest, TellsWhereAWebSocketsHeadBegins)
{
    RequestBounds bounds;
    const QByteArray head = webSocket(Handshake);
    ASSERT_EQ(bounds.Feed(Get + head + "trames"), Verdict::Within);
    EXPECT_TRUE(bounds.Upgraded());
    EXPECT_EQ(bounds.HeadStart(), Get.size());
    EXPECT_EQ(bounds.Fed(), Get.size() + head.size()) << "what follows the head is the socket's";
}

TEST(RequestBoundsTest, TellsWhenARequestIsComing)
{
    RequestBounds bounds;
    EXPECT_TRUE(bounds.BetweenRequests());
    ASSERT_EQ(bounds.Feed("GET / HT"), Verdict::Within);
    EXPECT_FALSE(bounds.BetweenRequests()) << "within a head";
    ASSERT_EQ(bounds.Feed("TP/1.1\r\n\r\n"), Verdict::Within);
    EXPECT_TRUE(bounds.BetweenRequests()) << "after a whole page";
    ASSERT_EQ(bounds.Feed(post("kallo").chopped(2)), Verdict::Within);
    EXPECT_FALSE(bounds.BetweenRequests()) << "within a body";
}
}
