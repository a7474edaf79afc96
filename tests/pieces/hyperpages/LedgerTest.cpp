/*
 * Checks a global table that counts links by source page (row) and target page (column), with
 * pages running from 1 to 6. The table outlives each test, so each one clears it before it relies
 * on a count.
 */
#include "hyperpages/LinkLedger.h"

#include <gtest/gtest.h>

using namespace hyperpages;

namespace {
int total()
{
    int sum = 0;
    for (int from = 1; from <= 6; ++from) {
        for (int to = 1; to <= 6; ++to)
            sum += TableLiens[from][to];
    }
    return sum;
}
}

TEST(Ledger, ClearedEveryCellReadsZero)
{
    // Filled first, so that clearing has something to remove.
    CompteLien(2, 5);
    CompteLien(6, 6);
    EffaceLiens();
    for (int from = 1; from <= 6; ++from) {
        for (int to = 1; to <= 6; ++to)
            EXPECT_EQ(TableLiens[from][to], 0) << from << "," << to;
    }
}

TEST(Ledger, CountsEachLinkInItsOwnCell)
{
    EffaceLiens();
    CompteLien(1, 3);
    CompteLien(3, 3);
    CompteLien(1, 3);
    CompteLien(6, 1);
    EXPECT_EQ(TableLiens[1][3], 2);
    EXPECT_EQ(TableLiens[3][3], 1);
    EXPECT_EQ(TableLiens[6][1], 1);
    EXPECT_EQ(TableLiens[3][1], 0);
    EXPECT_EQ(total(), 4);
}

TEST(Ledger, PagesOutsideOneToSixAreNeverWrittenAnywhere)
{
    EffaceLiens();
    // Each pair has at least one side outside 1 to 6.
    for (auto [from, to] : { std::pair { 0, 3 }, { 3, 0 }, { 7, 1 }, { 1, 7 }, { 99, 99 }, { -1, 2 } })
        CompteLien(from, to);
    EXPECT_EQ(total(), 0);
    // Row and column 0 exist but total() skips them, so a stray write there needs its own check.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(TableLiens[0][i], 0);
        EXPECT_EQ(TableLiens[i][0], 0);
    }
}
