/*
 * Checks the placing of a page's panels, the zone of its picture that shows a hand cursor, and a
 * timer that redraws the underlining of three labels. The layout and the zone are plain functions,
 * tested with exact numbers first; the window tests then confirm that the real controls follow
 * them. The timer test predicts each tick by making the same draws from the same seed, so it
 * depends on the order in which the handler draws.
 */
#include "hyperpages/Page4.h"

#include "platform/Random.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace hyperpages;

TEST(Page4Layout, PlacesThePanelsOnTheRequiredScreen)
{
    // (983 - 393) / 2 = 295 exactly, which puts the left edge at 152. (768 - 259 - 96 - 22) / 2 =
    // 195.5 goes to the even 196, which puts the top at 230.
    const Page4Layout layout = page4Layout(983, 768, QRect(-14, 0, 393, 259), 22);
    EXPECT_EQ(layout.Panel2, QRect(152, 230, 487, 259));
    // Placed relative to Panel2 and well inside it: it ends at column 468 of 487 and row 257 of
    // 259.
    EXPECT_EQ(layout.Panel1, QRect(379, 235, 89, 22));
}

TEST(Page4Layout, RoundsHalvesToEven)
{
    // (984 - 393) / 2 = 295.5 goes to 296; (769 - 259 - 96 - 22) / 2 = 196 exactly.
    EXPECT_EQ(page4Layout(984, 769, QRect(-14, 0, 393, 259), 22).Panel2.topLeft(), QPoint(153, 230));
    // (982 - 393) / 2 = 294.5 goes to 294.
    EXPECT_EQ(page4Layout(982, 768, QRect(-14, 0, 393, 259), 22).Panel2.left(), 151);
}

TEST(Page4Cursor, HandBandBoundsAreInclusive)
{
    // The band covers columns 336 to 352 and rows 6 to 183. Each bound is tried together with its
    // neighbour just outside, then two opposite corners from within and without.
    const struct {
        QPoint point;
        bool hand;
    } cases[] = {
        { { 336, 100 }, true }, { { 335, 100 }, false },
        { { 352, 100 }, true }, { { 353, 100 }, false },
        { { 340, 6 }, true }, { { 340, 5 }, false },
        { { 340, 183 }, true }, { { 340, 184 }, false },
        { { 336, 6 }, true }, { { 352, 183 }, true },
        { { 335, 5 }, false }, { { 353, 184 }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(inEsacHandBand(c.point), c.hand) << c.point.x() << "," << c.point.y();
}

TEST(Page4Window, PictureCursorFollowsTheBand)
{
    Page4 page;
    // Takes a point in the picture's own coordinates, delivers a move there and returns the cursor
    // the picture has afterwards.
    const auto moveTo = [&](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, page.Esac->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page.Esac, &move);
        return page.Esac->cursor().shape();
    };
    // Points inside and outside alternate, so each expectation needs the cursor to change again; a
    // cursor set once and left would fail.
    EXPECT_EQ(moveTo({ 336, 6 }), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo({ 335, 6 }), Qt::CrossCursor);
    EXPECT_EQ(moveTo({ 352, 183 }), Qt::PointingHandCursor);
    EXPECT_EQ(moveTo({ 352, 184 }), Qt::CrossCursor);
}

TEST(Page4Window, LayoutAtCreation)
{
    Page4 page;
    // Computed from the size the window really has, so the check does not depend on the screen
    // running the test.
    const Page4Layout layout = page4Layout(page.width(), page.height(), QRect(-14, 0, 393, 259), 22);
    EXPECT_EQ(page.Panel2->geometry(), layout.Panel2);
    EXPECT_EQ(page.Panel1->geometry(), QRect(379, 235, 89, 22));
    EXPECT_EQ(page.Esac->geometry(), QRect(-14, 0, 393, 259));
    EXPECT_EQ(page.Esac->picture().size(), QSize(393, 259));
    EXPECT_EQ(page.Borne->geometry(), QRect(4, 10, 198, 191));
    EXPECT_EQ(page.Panel3->geometry(), QRect(4, -4, 208, 259));
    EXPECT_EQ(page.Panel4->geometry(), QRect(235, 207, 102, 48));
    EXPECT_FALSE(page.Panel3->isHidden());
    EXPECT_FALSE(page.Panel4->isHidden());
    EXPECT_EQ(page.Label1->text(), QStringLiteral("oc"));
    EXPECT_EQ(page.Label2->text(), QStringLiteral("toc"));
    EXPECT_EQ(page.Label3->text(), QStringLiteral("toc"));
    // The labels are 21, 26 and 26 wide with gaps of 8 between them, so the last ends at 63 + 26 =
    // 89, the width of Panel1.
    EXPECT_EQ(page.Label1->geometry(), QRect(0, 0, 21, 22));
    EXPECT_EQ(page.Label2->geometry(), QRect(29, 0, 26, 22));
    EXPECT_EQ(page.Label3->geometry(), QRect(63, 0, 26, 22));
    // The casts give the list one common element type, which a braced list of different pointer
    // types would not have.
    for (QWidget* control : { static_cast<QWidget*>(page.Panel1), static_cast<QWidget*>(page.Label1),
             static_cast<QWidget*>(page.Label2), static_cast<QWidget*>(page.Label3), static_cast<QWidget*>(page.Borne) })
        EXPECT_EQ(control->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page.Panel3->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(page.Panel4->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(page.Timer1->interval(), 1000);
    EXPECT_TRUE(page.Timer1->isActive());
    // The panels lie above the picture.
    const QObjectList& children = page.Panel2->children();
    // Qt paints siblings in the order of the child list, so a later child lies on top. Creating or
    // raising the picture after the panels would cover them.
    EXPECT_LT(children.indexOf(page.Esac), children.indexOf(page.Panel3));
    EXPECT_LT(children.indexOf(page.Esac), children.indexOf(page.Panel4));
    EXPECT_LT(children.indexOf(page.Esac), children.indexOf(page.Panel1));
}

TEST(Page4Window, UnderlinesFollowTheDrawsAndKeepTheOtherStyles)
{
    Page4 page;
    QLabel* labels[] = { page.Label1, page.Label2, page.Label3 };
    // Bold and strikeout are set beforehand, so that a tick which replaced the whole font instead
    // of changing only its underline would be noticed.
    for (QLabel* label : labels) {
        QFont font = label->font();
        font.setBold(true);
        font.setStrikeOut(true);
        label->setFont(font);
    }
    // Only the second label is italic, which also shows that the labels do not take over each
    // other's font.
    page.Label2->setFont([&] { QFont f = page.Label2->font(); f.setItalic(true); return f; }());

    std::set<int> intervals;
    int underlined = 0, plain = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        platform::RandSeed(seed);
        // The interval is drawn first, then one draw per label from the first to the third. The
        // handler must keep this order for the prediction to hold.
        const int interval = 500 + platform::Random(1000);
        bool expected[3];
        for (bool& draw : expected)
            draw = platform::Random(2) != 0;

        // Back to the same seed, so that the handler meets the very draws just made.
        platform::RandSeed(seed);
        page.Timer1Timer();
        EXPECT_EQ(page.Timer1->interval(), interval);
        intervals.insert(interval);
        for (int i = 0; i < 3; ++i) {
            const QFont font = labels[i]->font();
            EXPECT_EQ(font.underline(), expected[i]) << "seed " << seed << " label " << i + 1;
            EXPECT_TRUE(font.bold());
            EXPECT_TRUE(font.strikeOut());
            EXPECT_EQ(font.italic(), i == 1);
            (expected[i] ? underlined : plain)++;
        }
    }
    // Both outcomes must occur among the 120 label draws; otherwise the comparison above would
    // have tested one side only.
    EXPECT_GT(underlined, 0);
    EXPECT_GT(plain, 0);
    // Random(1000) gives 0 to 999, hence waits of 500 to 1499 ms.
    for (int interval : intervals) {
        EXPECT_GE(interval, 500);
        EXPECT_LE(interval, 1499);
    }
}
