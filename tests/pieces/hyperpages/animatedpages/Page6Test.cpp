/*
 * Checks where a page's brackets stand and which pixels its activation paints. The column and pair
 * functions are tested first, and the window test then uses them to predict the picture. It seeds
 * the shared random generator, draws the pairs it expects, seeds again with the same number and
 * lets the page draw, so both sides see the same sequence. The result is read back pixel by pixel
 * from the page's surface.
 */
#include "hyperpages/Page6.h"

#include "platform/Random.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <set>

using namespace hyperpages;

TEST(Page6Brackets, ColumnsStandOverTheImages)
{
    EXPECT_EQ(bracketColumn(0), 262);
    EXPECT_EQ(bracketColumn(1), 379);
    EXPECT_EQ(bracketColumn(4), 730);
    // Each column is over its image: the panel is at 209 and the images 117 apart, 109 wide.
    for (int k = 0; k < 5; ++k) {
        EXPECT_GE(bracketColumn(k), 209 + 117 * k);
        EXPECT_LT(bracketColumn(k), 209 + 117 * k + 109);
    }
}

TEST(Page6Brackets, PairsNeverJoinAColumnToItselfAndReachEveryOrderedPair)
{
    platform::RandSeed(9);
    std::set<std::pair<int, int>> pairs;
    const std::set<int> columns { 262, 379, 496, 613, 730 };
    for (int draw = 0; draw < 5000; ++draw) {
        const auto pair = drawBracketColumns();
        ASSERT_NE(pair.first, pair.second);
        ASSERT_TRUE(columns.contains(pair.first));
        ASSERT_TRUE(columns.contains(pair.second));
        pairs.insert(pair);
    }
    // Five columns give 5 x 4 = 20 ordered pairs, so (262, 379) and (379, 262) count separately.
    EXPECT_EQ(pairs.size(), 20u);
}

namespace {
// The highlight pixels of one row of the surface between two columns.
int highlightRun(const QImage& surface, int row, int fromX, int toX)
{
    // Both end columns are included, and a matching pixel adds 1 because the comparison converts
    // to an integer.
    int count = 0;
    for (int x = fromX; x <= toX; ++x)
        count += surface.pixel(x, row) == highlightColour().rgb();
    return count;
}
}

TEST(Page6Window, ActivationDrawsAStrokeAndOneBracketAboveAndOneBelow)
{
    Page6 page;
    // The width follows from the five images: 4 x 117 + 109 = 577.
    EXPECT_EQ(page.Panel1->geometry(), QRect(209, 247, 577, 89));
    const platform::Image* images[] = { page.Image1, page.Image2, page.Image3, page.Image4, page.Image5 };
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(images[k]->geometry(), QRect(117 * k, 0, 109, 89));
        EXPECT_TRUE(images[k]->Transparent);
        EXPECT_EQ(images[k]->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(images[k]->picture(), page.Image1->picture());
    }
    page.show();
    QApplication::processEvents();

    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Clearing the surface keeps the strokes of the previous seed out of this round's counts.
        page.Surface().fill(Qt::transparent);
        platform::RandSeed(seed);
        // The pair above must be drawn before the pair below, in the order the page consumes the
        // generator.
        const auto above = drawBracketColumns();
        const auto below = drawBracketColumns();
        platform::RandSeed(seed);
        page.FormActivate();
        const QImage& surface = page.Surface();
        const QRgb highlight = highlightColour().rgb();

        // Row 336 is the first one under the panel, 247 + 89.
        for (int y = 336; y <= 387; ++y)
            ASSERT_EQ(surface.pixel(379, y), highlight) << "stroke row " << y;
        const auto [a1, b1] = above;
        const auto [a2, b2] = below;
        for (int y = 229; y <= 246; ++y) {
            ASSERT_EQ(surface.pixel(a1, y), highlight);
            ASSERT_EQ(surface.pixel(b1, y), highlight);
        }
        for (int y = 336; y <= 353; ++y) {
            ASSERT_EQ(surface.pixel(a2, y), highlight);
            ASSERT_EQ(surface.pixel(b2, y), highlight);
        }
        // The bar includes both legs, so columns 262 and 379 give 117 + 1 = 118 pixels.
        EXPECT_EQ(highlightRun(surface, 229, std::min(a1, b1), std::max(a1, b1)), std::abs(a1 - b1) + 1);
        EXPECT_EQ(highlightRun(surface, 353, std::min(a2, b2), std::max(a2, b2)), std::abs(a2 - b2) + 1);
        // Nothing over the row of pictures nor beyond the brackets' rows; below them only the
        // stroke goes on.
        for (int y : { 228, 247, 300, 335, 354 })
            EXPECT_EQ(highlightRun(surface, y, 0, surface.width() - 1), y == 354 ? 1 : 0) << "row " << y;
    }
}
