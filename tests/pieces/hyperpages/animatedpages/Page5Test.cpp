/*
 * Checks a page that writes egg phrases at a wandering height while its window slides to the
 * right. The phrase table, the walk of the row and the slide are tested without a window first. In
 * the walk, step moves the row by one pixel in relation to the target and retarget then draws a
 * new target, and the tests keep that order. The window tests call the timer handlers directly and
 * read the result from the window's position or from the pixels of its drawing surface.
 */
#include "hyperpages/Page5.h"

#include "platform/Random.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <map>

using namespace hyperpages;

TEST(Page5Phrases, TableIsExact)
{
    // Compared position by position, repeated rows included, because the index decides which
    // phrase appears.
    const QStringList expected {
        QStringLiteral("oeuf de poule"),
        QStringLiteral("oeuf de cane"),
        QStringLiteral("oeuf de caille"),
        QStringLiteral("oeuf de pigeon"),
        QStringLiteral("oeuf d'autruche"),
        QStringLiteral("une douzaine d'oeufs"),
        QStringLiteral("une douzaine d'oeufs"),
        QStringLiteral("une douzaine d'oeufs"),
        QStringLiteral("casser des oeufs"),
        QStringLiteral("oeuf \u00e0 la coque"),
        QStringLiteral("oeuf mollet"),
        QStringLiteral("oeuf brouill\u00e9"),
        QStringLiteral("oeuf poch\u00e9"),
        QStringLiteral("oeuf au miroir"),
        QStringLiteral("oeuf en meurette"),
        QStringLiteral("oeuf \u00e0 la neige"),
        QStringLiteral("casser des oeufs"),
    };
    // Stops the test on a different size, before the loop reads the table by index.
    ASSERT_EQ(PhrasesOeuf.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(phraseOeuf(i), expected[i]) << "index " << i;
}

TEST(Page5Phrases, RepeatedRowsWeightTheDraw)
{
    std::map<QString, int> rows;
    for (int i = 0; i < 17; ++i)
        ++rows[phraseOeuf(i)];
    // Of 17 rows, one phrase takes three and another two, which leaves 17 - 2 - 1 = 14 different
    // ones. An even draw of the index thus gives the dozen 3 times in 17.
    EXPECT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[QStringLiteral("une douzaine d'oeufs")], 3);
    EXPECT_EQ(rows[QStringLiteral("casser des oeufs")], 2);
    for (const auto& [phrase, count] : rows) {
        if (phrase != QStringLiteral("une douzaine d'oeufs") && phrase != QStringLiteral("casser des oeufs")) {
            EXPECT_EQ(count, 1) << phrase.toStdString();
        }
    }
}

TEST(Page5Walk, AfterAnActivationStaysByTheBand)
{
    std::set<int> rows;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        platform::RandSeed(seed);
        PhraseWalk walk;
        // Puts the row at a random place in 610 to 659 and the target at 670, below every possible
        // start.
        walk.restart();
        const int start = walk.PhraseY;
        ASSERT_GE(start, 610);
        ASSERT_LE(start, 659);
        ASSERT_EQ(walk.PhraseCible, 670);
        // The first step always goes down, toward the first target below the band.
        ASSERT_EQ(walk.step(), start + 1);
        // Draws a new target although 670 has not been reached; from here on the target stays
        // within the band.
        walk.retarget();
        for (int tick = 0; tick < 500; ++tick) {
            const int row = walk.step();
            // The target lies in 610 .. 659; a step taken from the target itself goes one
            // further, so the row may stand one pixel outside that band, never more.
            ASSERT_GE(row, 609) << "seed " << seed;
            ASSERT_LE(row, 660) << "seed " << seed;
            rows.insert(row);
            walk.retarget();
            ASSERT_GE(walk.PhraseCible, 610);
            ASSERT_LE(walk.PhraseCible, 659);
        }
    }
    // The loop allows 52 rows, 609 to 660, and more than 40 must be visited, so a walk stuck in
    // one corner would fail.
    EXPECT_GT(rows.size(), 40u);
}

TEST(Page5Walk, BeforeAnyActivationItClimbsDownFromTheTop)
{
    platform::RandSeed(3);
    PhraseWalk walk;
    // Row and target are both 0 here, and a step taken from the target itself goes up, hence -1.
    EXPECT_EQ(walk.step(), -1);
    walk.retarget();
    // The rows up to 608 all lie above the lowest possible target, 610, so every step goes down
    // whatever is drawn.
    for (int expected = 0; expected < 609; ++expected) {
        ASSERT_EQ(walk.step(), expected);
        walk.retarget();
    }
}

TEST(Page5Slide, ReachesItsEndAfter409TicksAndStops)
{
    // The slide runs from 41 to 450 by one pixel per tick, so it takes 450 - 41 = 409 ticks.
    int left = 41;
    for (int tick = 1; tick <= 409; ++tick) {
        left = slideStep(left);
        ASSERT_EQ(left, 41 + tick);
    }
    EXPECT_EQ(left, 450);
    EXPECT_EQ(slideStep(left), 450);
    // A window already past the end is left where it is, not pulled back to 450.
    EXPECT_EQ(slideStep(451), 451);
}

TEST(Page5Window, SlidesWhileHidden)
{
    // Never shown, so the slide must not depend on the page being open.
    Page5 page;
    ASSERT_EQ(page.x(), 41);
    for (int tick = 0; tick < 408; ++tick)
        page.Timer2Timer();
    EXPECT_EQ(page.x(), 449);
    page.Timer2Timer();
    EXPECT_EQ(page.x(), 450);
    page.Timer2Timer();
    EXPECT_EQ(page.x(), 450);
    EXPECT_EQ(page.y(), 0);
    // The ticks have replaced the 1000 ms set at creation.
    EXPECT_EQ(page.Timer2->interval(), 150);
    EXPECT_FALSE(page.isVisible());
}

TEST(Page5Window, PictureAndTimers)
{
    Page5 page;
    EXPECT_EQ(page.Oeuf->geometry(), QRect(366, 0, 134, 768));
    EXPECT_EQ(page.Oeuf->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page.Timer1->interval(), 1000);
    EXPECT_EQ(page.Timer2->interval(), 1000);
    EXPECT_TRUE(page.Timer1->isActive());
    EXPECT_TRUE(page.Timer2->isActive());
    // Row and target start equal at 0, the state from which the walk climbs down before any
    // activation.
    EXPECT_EQ(page.Walk.PhraseY, 0);
    EXPECT_EQ(page.Walk.PhraseCible, 0);
}

TEST(Page5Font, CellIs22PixelsHigh)
{
    const QFont font = arialCellFont(22);
    EXPECT_LE(QFontMetrics(font).height(), 22);
    EXPECT_GE(QFontMetrics(font).height(), 20);
    // One pixel more must exceed 22, which proves that the chosen size is the largest that fits.
    // The height itself may fall a little short, as not every height has a pixel size.
    QFont larger = font;
    larger.setPixelSize(font.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(larger).height(), 22);
}

namespace {
// Tells whether a phrase is visible between two rows, both included, by looking for one pixel of
// the highlight colour in the 260 columns from the phrase's left edge.
bool rowHasHighlight(const QImage& surface, int top, int bottom)
{
    // Compared exactly, so blended pixels at the edges of letters do not count; one fully coloured
    // pixel is enough.
    const QRgb highlight = highlightColour().rgb();
    for (int y = top; y <= bottom; ++y)
        for (int x = PhraseLeft; x < PhraseLeft + 260; ++x)
            if (surface.pixel(x, y) == highlight)
                return true;
    return false;
}
}

TEST(Page5Window, PhrasesPileUpOnThePageSurface)
{
    Page5 page;
    page.show();
    QApplication::processEvents();
    ASSERT_FALSE(page.Surface().isNull());
    // Wiped to transparent, so that any opaque pixel found later was drawn by the ticks below.
    page.Surface().fill(Qt::transparent);

    platform::RandSeed(5);
    // The target lies below the row, so the tick moves to 621 before it draws the phrase there.
    page.Walk.PhraseY = 620;
    page.Walk.PhraseCible = 670;
    page.Timer1Timer();
    EXPECT_EQ(page.Walk.PhraseY, 621);
    EXPECT_GE(page.Walk.PhraseCible, 610);
    EXPECT_LE(page.Walk.PhraseCible, 659);
    EXPECT_GE(page.Timer1->interval(), 10);
    EXPECT_LE(page.Timer1->interval(), 19);

    // Nothing left of the phrase's left edge or above its row; an opaque black box at its place.
    const QImage& surface = page.Surface();
    EXPECT_EQ(qAlpha(surface.pixel(PhraseLeft, 621)), 255);
    EXPECT_EQ(qAlpha(surface.pixel(PhraseLeft - 1, 621)), 0);
    EXPECT_EQ(qAlpha(surface.pixel(PhraseLeft, 620)), 0);
    // The cell is 22 pixels high, so the phrase covers rows 621 to 642.
    EXPECT_TRUE(rowHasHighlight(surface, 621, 642));

    // Far enough below the first phrase that the two cannot overlap; with the target above, the
    // row goes up to 699.
    page.Walk.PhraseY = 700;
    page.Walk.PhraseCible = 0;
    page.Timer1Timer();
    EXPECT_EQ(page.Walk.PhraseY, 699);
    // The earlier phrase is still there.
    EXPECT_TRUE(rowHasHighlight(page.Surface(), 621, 642));
    EXPECT_TRUE(rowHasHighlight(page.Surface(), 699, 720));
    // The rows between the phrases, less one at either side, must stay empty: the first ends at
    // 642 and the second begins at 699.
    EXPECT_FALSE(rowHasHighlight(page.Surface(), 644, 697));
}
