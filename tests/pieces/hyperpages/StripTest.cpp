/*
 * Drives the navigation strip through its handlers, its timers and real mouse events, and watches
 * the effects from three sides: which pages were activated, which images show, and which links the
 * table holds. The link table and the current and previous page numbers live outside the strip, so
 * the fixture and several loops reset them before they count anything. Handlers are mostly called
 * directly, with Tag as the state passed from one press to the next. Random behaviour is checked
 * by seeding the generator, and the tour test also replays its draws. The last test covers the
 * order in which one key press closes the pages and the strip.
 */
#include "hyperpages/PageFrame.h"
#include "hyperpages/NavigationStrip.h"
#include "hyperpages/LinkLedger.h"

#include "platform/Random.h"

#include <QCloseEvent>
#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <memory>

using namespace hyperpages;

namespace {
// A page that counts how often its activation routine is called.
class CountingPage : public PageFrame {
public:
    explicit CountingPage(int number)
        : PageFrame(number)
    {
    }
    void FormActivate() override
    {
        // Counted before the base routine runs; the base call must stay, because the mouse test
        // relies on activation really showing the page.
        ++activations;
        PageFrame::FormActivate();
    }
    int activations = 0;
};

// Which images of the strip are shown: Bouton1 to Bouton7, then BoutonActif1 and BoutonActif2.
using Shown = std::array<bool, 9>;

// Holds one strip and eight counting pages, with helpers that turn their state into values a test
// can compare whole.
class Strip : public testing::Test {
protected:
    void SetUp() override
    {
        // The strip is created before the pages and TearDown drops it after them, so it exists for
        // the whole life of every page.
        strip = std::make_unique<NavigationStrip>();
        for (int number : { 1, 2, 3, 4, 5, 6, 7, CreditsPageNumber })
            pages.push_back(std::make_unique<CountingPage>(number));
        // The table outlives the strip, so links counted by one test would otherwise appear in the
        // next one's totals.
        EffaceLiens();
        PageCourante = 0;
    }
    void TearDown() override
    {
        pages.clear();
        strip.reset();
    }

    // Searches by page number because the credits number is not a position in the vector. An
    // unknown number throws, which fails the test instead of yielding a wrong page.
    CountingPage& page(int number)
    {
        for (auto& p : pages) {
            if (p->pageNumber() == number)
                return *p;
        }
        throw std::out_of_range("no such page");
    }
    void resetCounts()
    {
        for (auto& p : pages)
            p->activations = 0;
    }
    // The page numbers whose activation ran since the last reset.
    std::vector<int> activated()
    {
        // The result follows the order of creation, 1 to 7 and then the credits, not the order of
        // activation, and a page activated twice is listed once.
        std::vector<int> numbers;
        for (auto& p : pages) {
            if (p->activations > 0)
                numbers.push_back(p->pageNumber());
        }
        return numbers;
    }
    Shown shown() const
    {
        // isHidden reports an explicit hide even though the fixture never shows the strip;
        // isVisible would be false for every image here.
        Shown state {};
        for (int n = 1; n <= 7; ++n)
            state[n - 1] = !strip->bouton(n)->isHidden();
        state[7] = !strip->BoutonActif1->isHidden();
        state[8] = !strip->BoutonActif2->isHidden();
        return state;
    }
    int ledgerTotal() const
    {
        // Sums only the cells from pages 1 to 6 to pages 1 to 6. Together with a check of one
        // cell, a total of 1 proves that no other of these cells changed.
        int sum = 0;
        for (int from = 1; from <= 6; ++from) {
            for (int to = 1; to <= 6; ++to)
                sum += TableLiens[from][to];
        }
        return sum;
    }

    std::unique_ptr<NavigationStrip> strip;
    std::vector<std::unique_ptr<CountingPage>> pages;
};
}

TEST(StripLayout, ColumnAndTourButtonOnA768RowScreen)
{
    // (768 - 162) / 2 = 303 exactly, so this height needs no rounding; Bouton7 sits 34 rows above
    // the bottom, at 734.
    const StripLayout layout = stripLayout(768);
    EXPECT_EQ(layout.Panel4, QPoint(14, 303));
    EXPECT_EQ(layout.Bouton7, QPoint(14, 734));
    // (1024 - 162) / 2 = 431 exactly; (41 - 12) / 2 = 14.5 goes to the even 14.
    EXPECT_EQ(stripLayout(1024).Panel4, QPoint(14, 431));
}

TEST_F(Strip, StartsWithEveryButtonAndNoIndicator)
{
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, true, true, false, false }));
    EXPECT_EQ(strip->Tag, 0);
    EXPECT_EQ(PagePrecedente, 1);
    EXPECT_FALSE(strip->tourRunning());
    EXPECT_FALSE(strip->SuperTimer3->Enabled());
    EXPECT_EQ(strip->SuperTimer1->Interval(), 160);
    EXPECT_EQ(strip->SuperTimer2->Interval(), 10);
    EXPECT_EQ(strip->SuperTimer3->Interval(), 10000);
    // The indicator already lies over the first button while hidden. The buttons follow at a pitch
    // of 30 rows, so the sixth is at 150.
    EXPECT_EQ(strip->BoutonActif1->pos(), strip->bouton(1)->pos());
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(strip->bouton(n)->pos(), QPoint(0, 30 * (n - 1)));
}

TEST_F(Strip, NouveauLienByTag)
{
    // For each Tag: the pages that must be activated, and whether the opening must be entered as a
    // link.
    struct Case {
        int tag;
        std::vector<int> opened;
        bool counted;
    };
    // Tags 1 to 6 open their page and count, 7 opens its page without counting, and 0, 8 and 99 do
    // nothing at all.
    for (const Case& c : { Case { 0, {}, false }, Case { 1, { 1 }, true }, Case { 2, { 2 }, true },
             Case { 3, { 3 }, true }, Case { 4, { 4 }, true }, Case { 5, { 5 }, true },
             Case { 6, { 6 }, true }, Case { 7, { 7 }, false }, Case { 99, {}, false },
             Case { 8, {}, false } }) {
        // Two different starting values, so that an uncounted case can show that both were left
        // alone.
        PagePrecedente = 2;
        PageCourante = 5;
        EffaceLiens();
        resetCounts();
        strip->Tag = c.tag;
        strip->NouveauLien();
        EXPECT_EQ(activated(), c.opened) << "Tag " << c.tag;
        if (c.counted) {
            // The row is the page left and the column the page reached: Tag 4 after page 2 gives
            // TableLiens[2][4] = 1, and then 4 becomes the previous page.
            EXPECT_EQ(TableLiens[2][c.tag], 1) << "Tag " << c.tag;
            EXPECT_EQ(ledgerTotal(), 1);
            EXPECT_EQ(PagePrecedente, c.tag);
            EXPECT_EQ(PageCourante, c.tag);
        } else {
            EXPECT_EQ(ledgerTotal(), 0) << "Tag " << c.tag;
            EXPECT_EQ(PagePrecedente, 2);
            EXPECT_EQ(PageCourante, 5);
        }
    }
}

TEST_F(Strip, ButtonsAndIndicatorsByState)
{
    // From here on each press starts from the state the former one left, so the order of the steps
    // matters. The pressed button hides and BoutonActif1 takes its place.
    strip->Bouton3MouseDown();
    EXPECT_EQ(shown(), (Shown { true, true, false, true, true, true, true, true, false }));
    EXPECT_EQ(strip->BoutonActif1->pos(), strip->bouton(3)->pos());
    EXPECT_EQ(strip->Tag, 3);
    EXPECT_EQ(TableLiens[1][3], 1); // the first link of a run is counted from page 1

    // Starting the tour brings button 3 back and swaps the first indicator for the second, which
    // covers button 7.
    strip->Bouton7MouseDown();
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, true, false, false, true }));
    EXPECT_EQ(strip->BoutonActif2->pos(), strip->bouton(7)->pos());
    EXPECT_TRUE(strip->tourRunning());
    EXPECT_TRUE(strip->SuperTimer2->Enabled());
    EXPECT_EQ(strip->Tag, 3); // no page opens at once

    // Panel4 with the tour on only resets the tag.
    strip->Panel4MouseDown();
    EXPECT_EQ(strip->Tag, 0);
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, true, false, false, true }));
    EXPECT_TRUE(strip->tourRunning());

    // Unlike Panel4, Panel2 ends a running tour: all seven buttons return and both indicators
    // hide.
    strip->Panel2MouseDown();
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, true, true, false, false }));
    EXPECT_FALSE(strip->tourRunning());
    EXPECT_FALSE(strip->SuperTimer2->Enabled());
    EXPECT_EQ(strip->Tag, CreditsPageNumber);

    strip->Bouton6MouseDown();
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, false, true, true, false }));
    // With the tour off, the same press that only reset the tag above also restores the button and
    // hides the indicator.
    strip->Panel4MouseDown();
    EXPECT_EQ(shown(), (Shown { true, true, true, true, true, true, true, false, false }));
    EXPECT_EQ(strip->Tag, 0);
}

TEST_F(Strip, AButtonEndsTheTourButLeavesTheIdleTimerAsItWas)
{
    strip->Bouton7MouseDown();
    // Switched on by hand, so that the check after the button press can tell "left alone" from
    // "never started".
    strip->SuperTimer3->setEnabled(true);
    strip->Bouton2MouseDown();
    EXPECT_FALSE(strip->tourRunning());
    EXPECT_FALSE(strip->SuperTimer2->Enabled());
    EXPECT_TRUE(strip->SuperTimer3->Enabled());
}

TEST_F(Strip, IndicatorReopensThePageAndCountsALinkToItselfOnlyWithTheTourOff)
{
    strip->Bouton4MouseDown();
    resetCounts();
    // Page 4 is already the previous page, so reopening it counts a link from 4 to 4.
    strip->BoutonActif1MouseDown();
    EXPECT_EQ(activated(), std::vector<int> { 4 });
    EXPECT_EQ(TableLiens[4][4], 1);

    strip->Bouton7MouseDown();
    resetCounts();
    // During the tour the same press opens nothing, and the count of 1 from before stays.
    strip->BoutonActif1MouseDown();
    EXPECT_TRUE(activated().empty());
    EXPECT_EQ(TableLiens[4][4], 1);
}

TEST_F(Strip, BlackAreasBringBackThePageOfTheTagWithoutCounting)
{
    // For each Tag, with or without the tour: the pages that a press on a black area must
    // activate.
    struct Case {
        int tag;
        bool tour;
        std::vector<int> opened;
    };
    // Tags 0 and 7 bring nothing back, and a running tour blocks even tags that would otherwise
    // reopen a page.
    for (const Case& c : { Case { 0, false, {} }, Case { 2, false, { 2 } }, Case { 6, false, { 6 } },
             Case { 7, false, {} }, Case { CreditsPageNumber, false, { CreditsPageNumber } },
             Case { 2, true, {} }, Case { CreditsPageNumber, true, {} } }) {
        // Both black areas must behave alike, so each case runs once through either handler.
        for (void (NavigationStrip::*handler)() : { &NavigationStrip::Panel1MouseDown, &NavigationStrip::FormMouseDown }) {
            strip->SuperTimer1->setEnabled(false);
            strip->SuperTimer2->setEnabled(false);
            if (c.tour)
                strip->Bouton7MouseDown();
            // Set after the tour press, so that the handler under test sees exactly the tag of the
            // case.
            strip->Tag = c.tag;
            PagePrecedente = 3;
            PageCourante = 3;
            EffaceLiens();
            resetCounts();
            (strip.get()->*handler)();
            EXPECT_EQ(activated(), c.opened) << "Tag " << c.tag << (c.tour ? " tour" : "");
            EXPECT_EQ(ledgerTotal(), 0);
            EXPECT_EQ(PagePrecedente, 3);
        }
    }
}

TEST_F(Strip, Panel2OpensTheCreditsAndStopsTheTour)
{
    strip->Bouton7MouseDown();
    resetCounts();
    strip->Panel2MouseDown();
    EXPECT_EQ(activated(), std::vector<int> { CreditsPageNumber });
    EXPECT_EQ(ledgerTotal(), 0);
    // Afterwards the black area brings the credits back.
    resetCounts();
    // Works because Panel2 left the credits number in Tag and the tour switched off.
    strip->FormMouseDown();
    EXPECT_EQ(activated(), std::vector<int> { CreditsPageNumber });
}

TEST_F(Strip, ActivationDrawsTheGlideRowOnlyWithTheTourOff)
{
    platform::RandSeed(5);
    std::set<int> rows;
    // Forty activations from a fixed seed must yield both ends of the screen, 0 and 768, and no
    // other row.
    for (int i = 0; i < 40; ++i) {
        strip->FormActivate();
        rows.insert(strip->CurseurY);
    }
    EXPECT_EQ(rows, (std::set<int> { 0, 768 }));
    strip->Bouton7MouseDown();
    // 100 is a row the draw cannot give, so finding it unchanged proves that no draw was made.
    strip->CurseurY = 100;
    strip->FormActivate();
    EXPECT_EQ(strip->CurseurY, 100);
}

TEST_F(Strip, GlideHoldsTheCursorUntilRow305)
{
    // From 0 the held rows are 0 to 304, which makes 305 ticks; from 768 they are 768 down to 306,
    // which makes 463.
    for (auto [start, ticks] : { std::pair { 0, 305 }, { 768, 463 } }) {
        strip->CurseurY = start;
        QCursor::setPos(1, 1);
        int held = 0;
        for (int tick = 0; tick < 600; ++tick) {
            // Read before the tick, since a tick places the cursor on the current row and only
            // then moves the row on.
            const int row = strip->CurseurY;
            strip->SuperTimer1Timer();
            if (row != 305) {
                ++held;
                EXPECT_EQ(QCursor::pos(), QPoint(555, row));
            }
        }
        EXPECT_EQ(held, ticks) << "from " << start;
        EXPECT_EQ(strip->CurseurY, 305);
        EXPECT_EQ(strip->SuperTimer1->Interval(), 160);
    }
}

TEST_F(Strip, TourDrawsInItsOrderAndNeverCountsTheStatisticsPage)
{
    const std::uint32_t seed = 2026;
    platform::RandSeed(seed);
    constexpr int Ticks = 4000;
    struct Expected {
        int interval, tag;
        bool idleOn;
        int idleInterval;
    };
    // The draws are worked out in advance from the same seed; seeding again below makes the strip
    // consume the identical sequence.
    std::vector<Expected> expected;
    for (int tick = 0; tick < Ticks; ++tick) {
        Expected e {};
        // Five draws per tick, in this order: the choice of law, the wait, the tag, the idle
        // switch and the idle interval. One draw more, less or out of place in the strip would
        // shift all that follow. The waits are 100 to 399 ms under the short law and 100 to 6099
        // ms under the long one.
        e.interval = platform::Random(20) != 0 ? 100 + platform::Random(300) : 100 + platform::Random(6000);
        e.tag = 1 + platform::Random(7);
        e.idleOn = platform::Random(10) == 0;
        e.idleInterval = 1 + platform::Random(10);
        expected.push_back(e);
    }

    platform::RandSeed(seed);
    strip->Bouton7MouseDown();
    // The first link of the tour is counted from page 1, so the chain of previous pages starts
    // there.
    int contentPages = 0, statistics = 0, longWaits = 0, previous = 1;
    std::array<int, 8> tags {};
    for (int tick = 0; tick < Ticks; ++tick) {
        const int before = ledgerTotal();
        const int from = PagePrecedente;
        strip->SuperTimer2Timer();
        const Expected& e = expected[static_cast<std::size_t>(tick)];
        ASSERT_EQ(strip->SuperTimer2->Interval(), e.interval) << tick;
        ASSERT_EQ(strip->Tag, e.tag) << tick;
        ASSERT_EQ(strip->SuperTimer3->Enabled(), e.idleOn) << tick;
        ASSERT_EQ(strip->SuperTimer3->Interval(), e.idleInterval) << tick;
        ASSERT_GE(e.interval, 100);
        ASSERT_LE(e.interval, 6099);
        // Only the long law can reach 400, so this counts nearly all of its draws; the 300 values
        // below 400 out of 6000 escape it.
        longWaits += e.interval >= 400;
        ++tags[static_cast<std::size_t>(e.tag)];
        // The statistics page leaves the table and the previous page untouched, so the next link
        // still starts from the last content page.
        if (e.tag == 7) {
            ++statistics;
            ASSERT_EQ(ledgerTotal(), before);
            ASSERT_EQ(PagePrecedente, from);
        } else {
            ++contentPages;
            // The cell may already hold earlier passages, so it is only checked for being above
            // zero; the total must rise by exactly one.
            ASSERT_EQ(TableLiens[previous][e.tag] > 0, true);
            ASSERT_EQ(ledgerTotal(), before + 1);
            previous = e.tag;
        }
    }
    EXPECT_EQ(ledgerTotal(), contentPages);
    EXPECT_GT(statistics, 0);
    for (int tag = 1; tag <= 7; ++tag)
        EXPECT_GT(tags[static_cast<std::size_t>(tag)], Ticks / 7 / 2) << tag;
    // About one tick in twenty draws from the long law, most of whose draws are past 399 ms.
    EXPECT_GT(longWaits, Ticks / 40);
    // About 4000 / 20 = 200 long draws, of which some 190 reach 400 ms, well inside the limits of
    // 100 and 400.
    EXPECT_LT(longWaits, Ticks / 10);
    EXPECT_TRUE(strip->tourRunning());
}

TEST_F(Strip, PressesReachTheirHandlersWithAnyButtonAfterHidingTheOpenPage)
{
    page(5).FormActivate();
    ASSERT_TRUE(page(5).isVisible());
    resetCounts();
    // Goes through Qt's event delivery instead of calling the handler, which also checks the
    // wiring and the hiding of the open page.
    QTest::mousePress(strip->bouton(3), Qt::RightButton, {}, { 6, 6 });
    EXPECT_FALSE(page(5).isVisible());
    EXPECT_EQ(strip->Tag, 3);
    EXPECT_EQ(activated(), std::vector<int> { 3 });
    EXPECT_EQ(TableLiens[1][3], 1);

    // Between the buttons: the page hides although nothing opens.
    QTest::mousePress(strip->Panel4, Qt::LeftButton, {}, { 6, 20 });
    EXPECT_FALSE(page(3).isVisible());
    EXPECT_EQ(strip->Tag, 0);

    QTest::mousePress(strip->bouton(7), Qt::MiddleButton, {}, { 6, 6 });
    EXPECT_TRUE(strip->tourRunning());
    // A press on the tour's own indicator leaves the tour running.
    QTest::mousePress(strip->BoutonActif2, Qt::LeftButton, {}, { 6, 6 });
    EXPECT_TRUE(strip->tourRunning());
    QTest::mousePress(strip->Panel2, Qt::LeftButton, {}, { 2, 2 });
    EXPECT_FALSE(strip->tourRunning());
    EXPECT_EQ(strip->Tag, CreditsPageNumber);

    resetCounts();
    QTest::mousePress(strip->Panel1, Qt::LeftButton, {}, { 20, 600 });
    EXPECT_EQ(activated(), std::vector<int> { CreditsPageNumber });
    resetCounts();
    QTest::mousePress(strip.get(), Qt::LeftButton, {}, { 30, 600 });
    EXPECT_EQ(activated(), std::vector<int> { CreditsPageNumber });
}

namespace {
// A page that notes the order in which the pages are closed.
std::vector<int> closed;
// Each instance adds its number to the shared list when its close event arrives.
class ClosingPage : public PageFrame {
public:
    explicit ClosingPage(int number)
        : PageFrame(number)
    {
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Noted before the base handler runs, so the list keeps the order of arrival even if that
        // handler closes further pages.
        closed.push_back(pageNumber());
        PageFrame::closeEvent(event);
    }
};
}

TEST(ClosingSequence, ClosesCreditsStatisticsPagesSixToOneThenTheStrip)
{
    // Declared before the pages, so it is destroyed after them, as in the fixture.
    NavigationStrip strip;
    std::vector<std::unique_ptr<ClosingPage>> pages;
    for (int number : { 1, 2, 3, 4, 5, 6, 7, CreditsPageNumber })
        pages.push_back(std::make_unique<ClosingPage>(number));
    strip.show();
    pages[2]->FormActivate();
    closed.clear();
    QTest::keyClick(pages[2].get(), Qt::Key_Escape);
    // Page 3 received the key but closes in its turn, not first. The pages that were never opened
    // are also in the list, so being hidden does not exempt a page from closing.
    EXPECT_EQ(closed, (std::vector<int> { CreditsPageNumber, 7, 6, 5, 4, 3, 2, 1 }));
    for (auto& page : pages)
        EXPECT_FALSE(page->isVisible());
    EXPECT_FALSE(strip.isVisible());
}
