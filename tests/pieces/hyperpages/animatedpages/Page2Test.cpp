/*
 * Checks a window that wanders in fixed steps and a row of seven pictures of which the touched one
 * disappears. The step rule and the flag rule are first tested as plain functions, with exact
 * cases and a long seeded walk. The window tests then call the timer and activation handlers
 * directly: activation draws the step length into Vitesse, and each timer tick uses it to move the
 * window. Mouse moves are sent as synthetic events, so the window never has to be shown.
 */
#include "hyperpages/Page2.h"

#include "platform/Random.h"
#include "platform/toolkit/Screen.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace hyperpages;

namespace {
// One move: the start, the two direction draws and the place expected after it.
struct StepCase {
    QPoint from;
    // Horizontal draw: 0 goes left, 1 goes right, 2 stays.
    int d;
    // Vertical draw: 0 goes up, 1 goes down, 2 stays.
    int e;
    QPoint to;
};
}

TEST(Page2Walk, MovesWithinTheBoundsOnly)
{
    // 1024-pixel screen, 768-pixel window, step 14; a move that would cross a bound is dropped.
    const StepCase cases[] = {
        { { 41, 0 }, 0, 0, { 27, -14 } },
        { { 41, 0 }, 1, 1, { 55, 14 } },
        { { 41, 0 }, 2, 2, { 41, 0 } },
        { { -1010, 0 }, 0, 2, { -1024, 0 } },
        { { -1011, 0 }, 0, 2, { -1011, 0 } },
        { { 1010, 0 }, 1, 2, { 1024, 0 } },
        { { 1011, 0 }, 1, 2, { 1011, 0 } },
        { { 0, -754 }, 2, 0, { 0, -768 } },
        { { 0, -755 }, 2, 0, { 0, -755 } },
        { { 0, 754 }, 2, 1, { 0, 768 } },
        { { 0, 755 }, 2, 1, { 0, 755 } },
        { { -1011, 755 }, 0, 1, { -1011, 755 } },
    };
    // The bounds are inclusive and a move is dropped, not shortened: -1010 - 14 = -1024 is taken,
    // while -1011 - 14 = -1025 leaves the position at -1011.
    for (const StepCase& c : cases)
        EXPECT_EQ(wanderStep(c.from, 14, c.d, c.e, 1024, 768), c.to) << c.from.x() << "," << c.from.y() << " d " << c.d << " e " << c.e;
}

TEST(Page2Walk, LongWalkStaysInsideTheBox)
{
    platform::RandSeed(7);
    QPoint position(41, 0);
    // Extremes are kept per axis, so the two coordinates of one point may come from different
    // ticks.
    QPoint lowest = position, highest = position;
    for (int tick = 0; tick < 200000; ++tick) {
        const int d = platform::Random(3);
        const int e = platform::Random(3);
        position = wanderStep(position, 14, d, e, 1024, 768);
        ASSERT_GE(position.x(), -1024);
        ASSERT_LE(position.x(), 1024);
        ASSERT_GE(position.y(), -768);
        ASSERT_LE(position.y(), 768);
        lowest = QPoint(std::min(lowest.x(), position.x()), std::min(lowest.y(), position.y()));
        highest = QPoint(std::max(highest.x(), position.x()), std::max(highest.y(), position.y()));
    }
    // The walk does reach the bounds' neighbourhood, so the bounds were really tested.
    EXPECT_LT(lowest.x(), -1024 + 14);
    // The bounds themselves cannot be hit: from 41 in steps of 14 the farthest columns are -1023
    // and 1021, and from 0 the farthest rows are -756 and 756. Coming within one step of each
    // bound is therefore the right demand.
    EXPECT_GT(highest.x(), 1024 - 14);
    EXPECT_LT(lowest.y(), -768 + 14);
    EXPECT_GT(highest.y(), 768 - 14);
}

TEST(Page2Window, StaysAtItsPlaceBeforeTheFirstActivation)
{
    // With Vitesse at 0 every move is zero pixels long, so the window stays put whatever is drawn.
    Page2 page;
    EXPECT_EQ(page.Vitesse, 0);
    EXPECT_EQ(page.pos(), QPoint(41, 0));
    for (int tick = 0; tick < 500; ++tick)
        page.Timer2Timer();
    EXPECT_EQ(page.pos(), QPoint(41, 0));
    // The ticks still redraw the interval, which replaces the 1000 ms set at creation.
    EXPECT_GE(page.Timer2->interval(), 5);
    EXPECT_LE(page.Timer2->interval(), 14);
}

TEST(Page2Window, WandersWithinTheScreenWidthAndItsOwnHeight)
{
    Page2 page;
    // Set by hand because only an activation would draw it; 14 is the longest step.
    page.Vitesse = 14;
    // The horizontal limit comes from the screen, whereas the vertical one is the height of the
    // window itself.
    const int screenWidth = platform::Screen().Width;
    platform::RandSeed(11);
    bool moved = false;
    for (int tick = 0; tick < 20000; ++tick) {
        page.Timer2Timer();
        moved = moved || page.pos() != QPoint(41, 0);
        ASSERT_GE(page.x(), -screenWidth);
        ASSERT_LE(page.x(), screenWidth);
        ASSERT_GE(page.y(), -page.height());
        ASSERT_LE(page.y(), page.height());
        // Every place is a whole number of steps from (41, 0). A move cut short at a bound would
        // break this.
        ASSERT_EQ((page.x() - 41) % 14, 0);
        ASSERT_EQ(page.y() % 14, 0);
    }
    EXPECT_TRUE(moved);
}

TEST(Page2Window, ActivationDrawsTheStep)
{
    Page2 page;
    std::set<int> seen;
    for (int run = 0; run < 300; ++run) {
        page.FormActivate();
        ASSERT_GE(page.Vitesse, 0);
        ASSERT_LE(page.Vitesse, 14);
        seen.insert(page.Vitesse);
    }
    // All values from 0 to 14 must turn up, 0 included, so an activation may also leave the window
    // standing still. If drawn evenly, 300 runs give each value about twenty chances.
    EXPECT_EQ(seen.size(), 15u);
}

TEST(Page2Window, AllSevenPicturesShowTheSamePicture)
{
    Page2 page;
    const QImage first = page.Pubis1->picture();
    ASSERT_EQ(first.size(), QSize(48, 45));
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(page.Pubis(k)->picture(), first);
        EXPECT_EQ(page.Pubis(k)->cursor().shape(), Qt::BusyCursor);
        // The pictures touch without gaps: the seventh starts at 288 and ends at 336, the width of
        // Panel1.
        EXPECT_EQ(page.Pubis(k)->geometry(), QRect(48 * (k - 1), 0, 48, 45));
    }
    EXPECT_EQ(page.Pennoc->picture().size(), QSize(536, 449));
    EXPECT_EQ(page.Pennoc->size(), QSize(536, 448));
    EXPECT_EQ(page.Goutte->picture().size(), QSize(42, 50));
    EXPECT_EQ(page.Panel1->geometry(), QRect(182, 137, 336, 45));
    EXPECT_EQ(page.Panel2->geometry(), QRect(125, 246, 557, 470));
    EXPECT_EQ(page.Panel1->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(page.Panel2->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(page.Pennoc->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(page.Goutte->cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(page.Pennoc->Transparent);
    EXPECT_TRUE(page.Goutte->Transparent);
    EXPECT_EQ(page.Timer2->interval(), 1000);
    EXPECT_TRUE(page.Timer2->isActive());
}

namespace {
// Sends a move without a pressed button straight to the given control. Delivery is immediate, so
// the effect can be checked on the next line.
void mouseOver(QWidget* control)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &move);
}

// Lists the numbers of the pictures hidden explicitly, which works although the page itself is not
// shown.
std::vector<int> hiddenPictures(const Page2& page)
{
    std::vector<int> hidden;
    for (int k = 1; k <= 7; ++k) {
        if (page.Pubis(k)->isHidden())
            hidden.push_back(k);
    }
    return hidden;
}
}

TEST(Page2Window, TouchedPictureStaysHiddenUntilAnotherIsTouched)
{
    Page2 page;
    EXPECT_TRUE(hiddenPictures(page).empty());

    mouseOver(page.Pubis3);
    EXPECT_EQ(hiddenPictures(page), std::vector<int> { 3 });

    // Over the gap it leaves, over the large picture and over the empty page: still hidden.
    mouseOver(page.Panel1);
    mouseOver(page.Pennoc);
    mouseOver(&page);
    page.FormMouseMove();
    EXPECT_EQ(hiddenPictures(page), std::vector<int> { 3 });
    EXPECT_EQ(page.cursor().shape(), Qt::CrossCursor);

    // Touching another picture does two things at once: picture 3 returns and picture 5 goes.
    mouseOver(page.Pubis5);
    EXPECT_EQ(hiddenPictures(page), std::vector<int> { 5 });
    // The flags count from 0, so index 4 stands for picture 5 and index 2 for picture 3.
    EXPECT_TRUE(page.PubisMasque[4]);
    EXPECT_FALSE(page.PubisMasque[2]);
}

TEST(Page2Row, AtMostOneFlagIsSet)
{
    PubisFlags masque {};
    // The flags persist from one touch to the next, so each pass also proves that the former flag
    // was cleared. The repeated 5 shows that a second touch does not toggle the picture back, and
    // 1 and 7 cover both ends of the row.
    for (int touched : { 3, 5, 5, 1, 7 }) {
        touchPubis(masque, touched);
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(masque[static_cast<std::size_t>(k - 1)], k == touched) << "touched " << touched << ", picture " << k;
    }
}
