#include "exhibition/MachineName.h"
#include "exhibition/PlacesAgent.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {
struct AgentCase {
    const char* what;
    int freePlaces;
    int places;
    bool draining;
    const char* reply;
};

class AgentReplyTest : public testing::TestWithParam<AgentCase> { };

TEST_P(AgentReplyTest, GivesTheFrontTheFreeShare)
{
    const AgentCase& row = GetParam();
    EXPECT_EQ(exhibition::AgentReply(row.freePlaces, row.places, row.draining), QByteArray(row.reply)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Places, AgentReplyTest,
    testing::Values(
        AgentCase { "every place free", 4, 4, false, "100%\n" },
        AgentCase { "half of them", 2, 4, false, "50%\n" },
        AgentCase { "one of many", 1, 200, false, "1%\n" },
        AgentCase { "full", 0, 4, false, "0%\n" },
        AgentCase { "drained, with places free", 4, 4, true, "0%\n" },
        AgentCase { "more sessions than places", -1, 4, false, "0%\n" }));

struct NameCase {
    const char* name;
    bool valid;
};

class MachineNameTest : public testing::TestWithParam<NameCase> { };

TEST_P(MachineNameTest, IsLowerCaseLettersAndDigits)
{
    EXPECT_EQ(exhibition::IsMachineName(QString::fromUtf8(GetParam().name)), GetParam().valid) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, MachineNameTest,
    testing::Values(NameCase { "a", true }, NameCase { "salle2", true }, NameCase { "abcdefghijklmnopqrstuvwxyz012345", true },
        NameCase { "", false }, NameCase { "abcdefghijklmnopqrstuvwxyz0123456", false }, NameCase { "Salle", false },
        NameCase { "salle-2", false }, NameCase { "salle 2", false }, NameCase { "a/b", false }, NameCase { "é", false },
        NameCase { "a%b", false }));

// A machine's tokens name it before 128 random bits; a machine alone keeps its bare tokens.
TEST(SessionToken, NamesItsMachineAndStaysUnguessable)
{
    const QRegularExpression named(QStringLiteral("^salle2-[0-9a-f]{32}$"));
    const QRegularExpression alone(QStringLiteral("^[0-9a-f]{32}$"));
    std::set<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString token = exhibition::NewSessionToken(QStringLiteral("salle2"));
        EXPECT_TRUE(named.match(token).hasMatch()) << token.toStdString();
        seen.insert(token);
        EXPECT_TRUE(alone.match(exhibition::NewSessionToken(QString())).hasMatch());
    }
    EXPECT_EQ(seen.size(), 100U);
}
}
