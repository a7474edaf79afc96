/*
 * Checks how a visitor's address is worked out from the connection's peer, the list of forwarded
 * names and the proxy the server was told of. The table drives VisitorAddress through one
 * parameterised test that turns each row's strings into addresses; the last test calls VisitorPeer
 * directly. In both, a forwarded name counts only when the peer is that proxy, and then the last
 * name in the list wins. They differ for IPv6, where VisitorAddress keeps the first 64 bits and
 * VisitorPeer the whole address.
 */
#include "exhibition/VisitorAddress.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* what;
    const char* peer;
    QByteArray forwardedFor;
    const char* proxy;
    // The visitor's address, empty for none.
    const char* visitor;
};

class VisitorAddressTest : public testing::TestWithParam<Case> { };

TEST_P(VisitorAddressTest, NamesTheVisitor)
{
    const Case& row = GetParam();
    // An empty proxy string becomes a null QHostAddress, meaning no proxy is known; the expected
    // value uses the same convention for no visitor found.
    const QHostAddress found = exhibition::VisitorAddress(QHostAddress(QString::fromLatin1(row.peer)), row.forwardedFor,
        row.proxy[0] ? QHostAddress(QString::fromLatin1(row.proxy)) : QHostAddress());
    EXPECT_EQ(found, row.visitor[0] ? QHostAddress(QString::fromLatin1(row.visitor)) : QHostAddress()) << row.what << ": " << found.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Visitors, VisitorAddressTest,
    testing::Values(
        Case { "a browser", "203.0.113.7", {}, "", "203.0.113.7" },
        Case { "a browser that names another", "203.0.113.7", "198.51.100.1", "", "203.0.113.7" },
        Case { "a browser, with a proxy elsewhere", "203.0.113.7", "198.51.100.1", "127.0.0.1", "203.0.113.7" },
        Case { "through the proxy", "127.0.0.1", "198.51.100.1", "127.0.0.1", "198.51.100.1" },
        Case { "through the proxy, a name forged before", "127.0.0.1", "192.0.2.1, 198.51.100.1", "127.0.0.1", "198.51.100.1" },
        Case { "through the proxy, no name", "127.0.0.1", {}, "127.0.0.1", "" },
        Case { "through the proxy, no address", "127.0.0.1", "ailleurs", "127.0.0.1", "" },
        Case { "an IPv6 subscriber's network", "2001:db8:1:2:aaaa:bbbb:cccc:dddd", {}, "", "2001:db8:1:2::" },
        Case { "an IPv4 address in IPv6", "::ffff:203.0.113.7", {}, "", "203.0.113.7" }));

// Where the visitor's sound goes: its whole address, never its network's.
TEST(VisitorPeer, IsTheVisitorsWholeAddress)
{
    const QHostAddress proxy(QStringLiteral("127.0.0.1"));
    // The same subscriber as in the table, where it is cut to 2001:db8:1:2::.
    const QHostAddress subscriber(QStringLiteral("2001:db8:1:2:aaaa:bbbb:cccc:dddd"));
    EXPECT_EQ(exhibition::VisitorPeer(subscriber, {}, {}), subscriber);
    EXPECT_EQ(exhibition::VisitorPeer(proxy, "2001:db8:1:2:aaaa:bbbb:cccc:dddd", proxy), subscriber);
    EXPECT_EQ(exhibition::VisitorPeer(proxy, "192.0.2.1, 198.51.100.1", proxy), QHostAddress(QStringLiteral("198.51.100.1")));
    EXPECT_TRUE(exhibition::VisitorPeer(proxy, "ailleurs", proxy).isNull());
    EXPECT_EQ(exhibition::VisitorPeer(proxy, "198.51.100.1", {}), proxy) << "a proxy the server was not told of names nobody";
}
}
