/*
 * Checks which WebRTC ICE candidates are let through: those whose own address is exactly one of
 * the few given to the rule. Allows judges a single candidate line, and Filtered applies the same
 * choice to a whole session description, taking out refused candidate lines and leaving the other
 * lines as they were.
 */
#include "exhibition/CandidateRule.h"

#include <gtest/gtest.h>

namespace {
using exhibition::CandidateRule;

// The visitor at 127.0.0.1 (as the page's socket comes from) or 2001:db8::5, the TURN server at
// 192.0.2.7.
const CandidateRule Rule({ QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("2001:db8::5")),
    QHostAddress(QStringLiteral("192.0.2.7")) });

struct Case {
    const char* candidate;
    bool allowed;
};

class CandidateRuleTest : public testing::TestWithParam<Case> { };

TEST_P(CandidateRuleTest, AllowsOnlyTheVisitorAndTheTurnServer)
{
    EXPECT_EQ(Rule.Allows(QString::fromLatin1(GetParam().candidate)), GetParam().allowed) << GetParam().candidate;
}

INSTANTIATE_TEST_SUITE_P(Candidates, CandidateRuleTest,
    testing::Values(
        Case { "candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host", true },
        Case { "a=candidate:1 1 udp 2122260223 127.0.0.1 40000 typ host generation 0", true },
        Case { "candidate:2 1 udp 1686052607 2001:db8::5 40000 typ srflx raddr 10.0.0.2 rport 40000", true },
        Case { "candidate:3 1 udp 41885439 192.0.2.7 50000 typ relay raddr 203.0.113.4 rport 40000", true },
        Case { "candidate:4 1 tcp 1518280447 127.0.0.1 9 typ host tcptype active", true },
        Case { "candidate:5 1 udp 2122260223 127.0.0.9 40000 typ host", false },
        Case { "candidate:6 1 udp 2122260223 192.0.2.1 40000 typ host", false },
        Case { "candidate:7 1 udp 2122260223 ::1 40000 typ host", false },
        Case { "candidate:8 1 udp 2122260223 2001:db8::6 40000 typ host", false },
        // A name is not looked up, not even the visitor's mDNS one.
        Case { "candidate:9 1 udp 2122260223 3f1c6e9a-1b2c-4d5e-8f90-0123456789ab.local 40000 typ host", false },
        Case { "candidate:10 1 udp 2122260223 localhost 40000 typ host", false },
        // The related address is no address to send to.
        Case { "candidate:11 1 udp 1686052607 203.0.113.4 40000 typ srflx raddr 127.0.0.1 rport 40000", false },
        Case { "candidate:12 1 udp 2122260223 127.0.0.1", false },
        Case { "candidate:13 1 udp 2122260223 127.0.0.1 40000 host typ", false },
        Case { "garbage 1 udp 2122260223 127.0.0.1 40000 typ host", false },
        Case { "", false }));

TEST(CandidateRuleTest, LeavesOnlyAllowedCandidatesInADescription)
{
    const QString answer = QStringLiteral(
        "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
        "a=candidate:1 1 udp 2122260223 192.0.2.1 40000 typ host\r\n"
        "a=candidate:2 1 udp 2122260223 127.0.0.1 40001 typ host\r\n"
        "a=candidate:3 1 udp 2122260223 198.51.100.3 40002 typ host\r\n"
        "a=end-of-candidates\r\n");
    // Compared as a whole text, so the order of the lines and their \r\n endings must be kept too.
    EXPECT_EQ(Rule.Filtered(answer), QStringLiteral(
        "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
        "a=candidate:2 1 udp 2122260223 127.0.0.1 40001 typ host\r\n"
        "a=end-of-candidates\r\n"));
}
}
