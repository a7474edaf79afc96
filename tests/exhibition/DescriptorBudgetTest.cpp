#include "exhibition/DescriptorBudget.h"

#include <gtest/gtest.h>

namespace {
namespace Budget = exhibition::DescriptorBudget;

struct Case {
    int descriptors;
    int cores;
    int sessions;
    int connections;
    int perVisitor;
};

class DescriptorBudgetTest : public testing::TestWithParam<Case> { };

// Whatever the limit, the sessions and the connections by default fit in it with the reserve.
TEST_P(DescriptorBudgetTest, SharesTheDescriptors)
{
    const Case& row = GetParam();
    const int sessions = Budget::DefaultSessions(row.descriptors, row.cores);
    EXPECT_EQ(sessions, row.sessions) << row.descriptors << " descriptors, " << row.cores << " cores";
    const int connections = Budget::Connections(row.descriptors, sessions);
    EXPECT_EQ(connections, row.connections) << row.descriptors << " descriptors";
    EXPECT_EQ(Budget::ConnectionsPerVisitor(connections), row.perVisitor) << row.descriptors << " descriptors";
    EXPECT_LE(Budget::Reserved + sessions * Budget::PerSession + connections, row.descriptors);
}

INSTANTIATE_TEST_SUITE_P(Limits, DescriptorBudgetTest,
    testing::Values(
        // The usual limit on a desktop of 16 cores: fewer sessions than two per core.
        Case { 1024, 16, 10, 480, 32 },
        Case { 1024, 2, 4, 768, 32 },
        Case { 256, 8, 2, 96, 12 },
        Case { 524288, 8, 16, 523456, 32 },
        Case { 160, 1, 1, 48, 8 }));

TEST(DescriptorBudgetTest, SaysWhenTooFewFit)
{
    EXPECT_LT(Budget::Connections(256, 10), Budget::FewestConnections);
    EXPECT_GE(Budget::Connections(256, 2), Budget::FewestConnections);
}
}
