/*
 * Checks the pages of a small hypertext program: where they stand, how they register, show and
 * hide, and how their links and pictures look. FormActivate shows a page and FormDeactivate hides
 * it; the tests call them directly. The statistics page also reads the global link table and
 * current page number, which the fixture sets before it creates the page. A last test drives the
 * timer through the event loop.
 */
#include "hyperpages/PageFrame.h"
#include "hyperpages/IntervalTimer.h"
#include "hyperpages/NavigationStrip.h"
#include "hyperpages/Page1.h"
#include "hyperpages/Page3.h"
#include "hyperpages/StatisticsPage.h"
#include "hyperpages/CreditsPage.h"
#include "hyperpages/LinkLedger.h"

#include "platform/Random.h"

#include "support/PictureFile.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace hyperpages;

TEST(PageFrame, EveryPageStartsRightOfTheStripOverTheWholeHeight)
{
    // The strip takes 41 pixels on the left, so the width is 1024 - 41 = 983.
    EXPECT_EQ(pageGeometry(1024, 768), QRect(41, 0, 983, 768));
    EXPECT_EQ(pageGeometry(800, 600), QRect(41, 0, 759, 600));
    EXPECT_EQ(highlightColour(), QColor(198, 231, 222));
}

TEST(PageFrame, PlacementsOnTheRequiredScreen)
{
    // The photo, a gap of 16 and the panel are centred as one block: (768 - 232 - 16 - 94) / 2 =
    // 213 for the photo, and 213 + 232 + 16 = 461 for the panel. Across, each is centred alone:
    // (983 - 175) / 2 = 404 and (983 - 401) / 2 = 291.
    const Page1Layout page1 = page1Layout({ 983, 768 }, { 175, 232 }, { 401, 94 });
    EXPECT_EQ(page1.MaPhoto, QPoint(404, 213));
    EXPECT_EQ(page1.Panel1, QPoint(291, 461));
    EXPECT_EQ(creditsPanelPlace({ 983, 768 }), QPoint(349, 480));
    // The columns are 51 apart: a memo of 41 and a gap of 10.
    const int lefts[] = { 10, 61, 112, 163, 214, 265 };
    for (int j = 1; j <= 6; ++j)
        EXPECT_EQ(memoLeft(j), lefts[j - 1]);
}

TEST(PageFrame, TextIsArialUnsmoothedAndDrawnThroughAnImage)
{
    const QFont font = arialFont(19);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    EXPECT_EQ(font.pixelSize(), 19);
    // The strategy is a set of flags, so only the one bit is compared.
    EXPECT_EQ(font.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
    Page1 page;
    EXPECT_NE(page.Label1->graphicsEffect(), nullptr);
    EXPECT_NE(page.Label4->graphicsEffect(), nullptr);
}

TEST(PageFrame, APageRegistersItselfAndHidesWhenDeactivated)
{
    {
        // The inner block ends the page's life, so that the check after it can see the
        // registration gone.
        Page3 page;
        EXPECT_EQ(pageWindow(3), &page);
        EXPECT_TRUE(page.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(page.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(page.pos(), QPoint(41, 0));
        page.FormActivate();
        EXPECT_TRUE(page.isVisible());
        page.FormDeactivate();
        EXPECT_FALSE(page.isVisible());
        // Shown again first, or hideAllPages would have nothing to hide.
        page.FormActivate();
        hideAllPages();
        EXPECT_FALSE(page.isVisible());
    }
    EXPECT_EQ(pageWindow(3), nullptr);
}

TEST(PageFrame, OtherKeysThanEscapeDoNothing)
{
    Page1 page;
    // The page has to be visible first, otherwise still being visible after the keys would say
    // nothing.
    page.FormActivate();
    QTest::keyClick(&page, Qt::Key_A);
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_TRUE(page.isVisible());
}

TEST(PageFrame, APageShownAfreshStartsWithACleanSurface)
{
    Page3 page;
    page.FormActivate();
    // One red pixel serves as a marker for whether the surface was kept or cleared.
    page.Surface().setPixel(5, 5, qRgb(255, 0, 0));
    page.FormActivate(); // already shown: what was drawn stays
    EXPECT_EQ(page.Surface().pixel(5, 5), qRgb(255, 0, 0));
    page.FormDeactivate();
    page.FormActivate();
    // Alpha 0 means the surface was cleared to transparent, not painted over with a colour.
    EXPECT_EQ(qAlpha(page.Surface().pixel(5, 5)), 0);
}

TEST(Page1, LayoutAndTheLinkLikeWord)
{
    Page1 page;
    EXPECT_EQ(page.MaPhoto->size(), QSize(175, 232));
    EXPECT_EQ(page.Panel1->y(), page.MaPhoto->y() + 232 + 16);
    EXPECT_EQ(page.Label4->text(), QStringLiteral("ailleurs"));
    EXPECT_TRUE(page.Label4->font().underline());
    EXPECT_FALSE(page.Label5->font().underline());
    EXPECT_EQ(page.Label4->palette().color(QPalette::WindowText), highlightColour());
    EXPECT_EQ(page.Label4->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page.Label1->cursor().shape(), Qt::CrossCursor);
}

TEST(Page3, LayoutAndTheLinkLikeLetter)
{
    Page3 page;
    EXPECT_EQ(page.Panel1->pos(), QPoint(252, 185));
    EXPECT_EQ(page.Panel2->pos(), QPoint(308, 247));
    EXPECT_EQ(page.Glaviole->geometry(), QRect(7, 0, 318, 240));
    EXPECT_EQ(page.Photo_id->geometry(), QRect(135, 0, 109, 89));
    EXPECT_TRUE(page.Label3->font().underline());
    EXPECT_EQ(page.Label3->palette().color(QPalette::WindowText), highlightColour());
}

TEST(Page3, ThePictureOwnPixelDecidesTheCursor)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    // The ground is magenta, and the two near misses differ from pure yellow by one step in a
    // single channel. Only the exact colour may give the hand.
    picture.fill(qRgb(255, 0, 255));
    picture.setPixel(1, 0, qRgb(255, 255, 0));
    picture.setPixel(2, 0, qRgb(255, 254, 0));
    picture.setPixel(3, 0, qRgb(255, 255, 1));
    EXPECT_EQ(photoIdCursor(picture, { 1, 0 }), Qt::PointingHandCursor);
    EXPECT_EQ(photoIdCursor(picture, { 2, 0 }), Qt::BusyCursor);
    EXPECT_EQ(photoIdCursor(picture, { 3, 0 }), Qt::BusyCursor);
    EXPECT_EQ(photoIdCursor(picture, { 0, 1 }), Qt::BusyCursor); // the transparent colour
    // Outside the 4 by 2 picture: the function has to answer with the busy cursor instead of
    // reading a pixel.
    EXPECT_EQ(photoIdCursor(picture, { 9, 9 }), Qt::BusyCursor);
}

TEST(Page3, MovingOverTheStoredPictureSwitchesTheCursorAtOnce)
{
    Page3 page;
    const QImage& picture = page.Photo_id->picture();
    ASSERT_EQ(picture.size(), QSize(109, 89));
    // The bottom-left pixel, the transparent colour, is not yellow.
    const QRgb key = picture.pixel(0, 88);
    // pixel() returns alpha in the top byte; the mask leaves red, green and blue for the
    // comparison.
    EXPECT_NE(key & 0xFFFFFF, 0xFFFF00u);
    // Find a yellow pixel with a neighbour that is not.
    QPoint yellow(-1, -1);
    // The break leaves only the inner loop; the test on yellow.x() ends the outer one once a pixel
    // is found.
    for (int y = 0; y < 89 && yellow.x() < 0; ++y) {
        // Stops one short of the width because the right-hand neighbour is read too.
        for (int x = 0; x + 1 < 109; ++x) {
            if ((picture.pixel(x, y) & 0xFFFFFF) == 0xFFFF00u && (picture.pixel(x + 1, y) & 0xFFFFFF) != 0xFFFF00u) {
                yellow = { x, y };
                break;
            }
        }
    }
    ASSERT_GE(yellow.x(), 0) << "the picture has no pure yellow area";
    // The handler is called directly with picture coordinates. Two adjacent pixels must give
    // different cursors, so the switch cannot lag behind the pointer.
    page.Photo_idMouseMove(yellow);
    EXPECT_EQ(page.Photo_id->cursor().shape(), Qt::PointingHandCursor);
    page.Photo_idMouseMove(yellow + QPoint(1, 0));
    EXPECT_EQ(page.Photo_id->cursor().shape(), Qt::BusyCursor);
    page.Photo_idMouseMove({ 0, 88 });
    EXPECT_EQ(page.Photo_id->cursor().shape(), Qt::BusyCursor);
}

TEST(Pictures, StoredWithTheirSizesAndDepths)
{
    struct Stored {
        const char* name;
        QSize size;
    };
    for (const Stored& s : { Stored { "MaPhoto", { 175, 232 } }, Stored { "Glaviole", { 320, 240 } },
             Stored { "Photo_id", { 109, 89 } }, Stored { "Bouton", { 12, 12 } },
             Stored { "BoutonActif", { 12, 12 } }, Stored { "Sortie", { 18, 16 } } }) {
        const QString path = QStringLiteral(":/hyperpages/%1.bmp").arg(QLatin1String(s.name));
        // Read from the file's bytes, because QImage reports the depth of its decoded form.
        EXPECT_EQ(bmpBitsPerPixel(fileBytes(path)), 24) << s.name;
        EXPECT_EQ(QImage(path).size(), s.size) << s.name;
    }
}

TEST(Credits, TextsAndPlace)
{
    CreditsPage page;
    EXPECT_EQ(page.Label2->text(), QStringLiteral("Version du 24 avril 2000"));
    EXPECT_TRUE(page.Label3->text().contains(QStringLiteral(".example")));
    // Alignment can carry a vertical flag as well, so only the right-hand bit is tested.
    EXPECT_TRUE(page.Label1->alignment() & Qt::AlignRight);
    EXPECT_EQ(page.Label3->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(page.Panel1->pos(), creditsPanelPlace(page.size()));
}

namespace {
// Gives each test a fresh statistics page. The page numbers and the link table are global, so they
// are put into a known state before the page is made; links a test needs must be counted after
// that, since creation clears the table.
class Statistics : public testing::Test {
protected:
    void SetUp() override
    {
        PageCourante = 0;
        PagePrecedente = 1;
        CompteLien(2, 2); // cleared by the page's creation
        page = std::make_unique<StatisticsPage>();
    }
    std::unique_ptr<StatisticsPage> page;
};
}

TEST_F(Statistics, CreationClearsTheLedgerAndWritesThePageNumbers)
{
    EXPECT_EQ(TableLiens[2][2], 0);
    for (int j = 1; j <= 6; ++j) {
        const QStringList& lines = page->memoLines(j);
        ASSERT_EQ(lines.size(), 13);
        EXPECT_EQ(lines[0], QString::number(j));
        for (int line = 1; line < 13; ++line)
            EXPECT_TRUE(lines[line].isEmpty());
        // 583 + 185 = 768, so the memos end at the bottom edge of the required screen.
        EXPECT_EQ(page->Memos[j]->geometry(), QRect(memoLeft(j), 583, 41, 185));
        EXPECT_FALSE(page->Memos[j]->isEnabled());
        EXPECT_TRUE(page->Memos[j]->isReadOnly());
        EXPECT_NE(page->Memos[j]->graphicsEffect(), nullptr);
    }
    EXPECT_EQ(page->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Statistics, FirstShowingReadsZeroEverywhereAndFramesNothingBeforeAnyLink)
{
    page->FormActivate();
    for (int j = 1; j <= 6; ++j) {
        for (int line = 2; line <= 7; ++line)
            EXPECT_EQ(page->memoLines(j)[line], QStringLiteral("0"));
        EXPECT_TRUE(page->memoLines(j)[1].isEmpty());
        EXPECT_TRUE(page->memoLines(j)[8].isEmpty());
    }
    // PageCourante is still 0, which is no page, so no memo is there to be framed.
    EXPECT_TRUE(page->lastFrame().isEmpty());
}

TEST_F(Statistics, ALinkFromPage1ToPage3IsReadInMemo3AndFramesIt)
{
    CompteLien(1, 3);
    PageCourante = 3;
    page->FormActivate();
    for (int j = 1; j <= 6; ++j) {
        for (int line = 2; line <= 7; ++line)
            EXPECT_EQ(page->memoLines(j)[line], j == 3 && line == 2 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Taken after FormActivate, which shifts the memos; positions read earlier would be a pixel
    // off.
    const QRect memo3 = page->Memos[3]->geometry();
    const QRect memo1 = page->Memos[1]->geometry();
    // The frame takes its x from the current page's memo but its y and size from memo 1, and lies
    // 2 pixels outside. As the memos shift separately, it need not sit evenly around memo 3.
    EXPECT_EQ(page->lastFrame(), statisticsFrame(memo3.x(), memo1));
    EXPECT_EQ(page->lastFrame().first(), QPoint(memo3.x() - 2, memo1.y() - 2));
    EXPECT_EQ(page->lastFrame().at(2), QPoint(memo3.x() + 41 + 2, memo1.y() + 185 + 2));
    // The frame is drawn in the highlight colour on the page's surface.
    EXPECT_EQ(page->Surface().pixel(memo3.x() - 2, memo1.y() + 50), highlightColour().rgb());
    // The frame's top right corner: 41 + 2 = 43 to the right of the memo's left edge.
    EXPECT_EQ(page->Surface().pixel(memo3.x() + 43, memo1.y() - 2), highlightColour().rgb());
}

TEST_F(Statistics, AClearEnabledCoverOverEachMemoShowsItsCrossHair)
{
    page->FormActivate();
    for (int j = 1; j <= 6; ++j) {
        const QWidget* cover = page->MemoCovers[j];
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->isEnabled());
        EXPECT_EQ(cover->cursor().shape(), Qt::CrossCursor);
        EXPECT_EQ(cover->geometry(), page->Memos[j]->geometry());
        // childAt returns the topmost child at a point, which shows that the cover lies above its
        // memo.
        EXPECT_EQ(page->childAt(page->Memos[j]->geometry().center()), cover);
    }
    // A press on a cover reaches the page as one on the disabled memo did: nothing happens.
    QTest::mouseClick(page->MemoCovers[3], Qt::LeftButton);
    EXPECT_TRUE(page->isVisible());
}

TEST_F(Statistics, EveryActivationShiversEachColumnByOnePixelOnEachAxis)
{
    std::vector<QPoint> before;
    for (int j = 1; j <= 6; ++j)
        before.push_back(page->Memos[j]->pos());
    // A fixed seed gives the same shifts on every run.
    platform::RandSeed(77);
    bool left = false, right = false;
    for (int activation = 0; activation < 30; ++activation) {
        std::vector<QPoint> previous;
        for (int j = 1; j <= 6; ++j)
            previous.push_back(page->Memos[j]->pos());
        page->FormActivate();
        for (int j = 1; j <= 6; ++j) {
            // Memos count from 1 and the vector from 0. A step is measured from the positions just
            // before this activation, so it must be 1 on each axis and never 0, however far a memo
            // has drifted.
            const QPoint step = page->Memos[j]->pos() - previous[static_cast<std::size_t>(j - 1)];
            EXPECT_EQ(std::abs(step.x()), 1);
            EXPECT_EQ(std::abs(step.y()), 1);
            left |= step.x() < 0;
            right |= step.x() > 0;
        }
    }
    // With 30 activations of 6 memos there are 180 steps, and both directions must turn up among
    // them.
    EXPECT_TRUE(left && right);
}

TEST(SuperTimer, TicksOnTheUserInterfaceThreadUntilSwitchedOff)
{
    IntervalTimer timer;
    int ticks = 0;
    timer.setInterval(5);
    // The callback switches off the timer that is calling it. It runs on the test's own thread, so
    // the plain counter needs no lock.
    timer.OnTimer = [&] {
        ++ticks;
        if (ticks == 3)
            timer.setEnabled(false);
    };
    EXPECT_FALSE(timer.Enabled());
    timer.setEnabled(true);
    QTest::qWait(0);
    // Waiting this way keeps the event loop running, without which no tick would arrive; it ends
    // early once the third has come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    // Ten more intervals of 5 ms, in which a tick after switching off would show in the count.
    QTest::qWait(50);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.Enabled());
}
