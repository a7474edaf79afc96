// The sound windows' shared base: the arrow buttons move the window and report where to, the
// close button closes it, and activation runs FormActivate only on a change of form.
#include "soundwindows/SoundWindow.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

using soundwindows::Arrow;

// The base's hooks only leave a trace here, a count and a list, so a test can tell how often and
// with which positions they ran.
class TestWindow : public soundwindows::SoundWindow {
public:
    TestWindow()
        : SoundWindow(QStringLiteral("Test"))
    {
        FormCreate();
    }

    platform::Image* button(Arrow arrow) const
    {
        switch (arrow) {
        case Arrow::Left:
            return ImageButtonLeft;
        case Arrow::Right:
            return ImageButtonRight;
        case Arrow::Top:
            return ImageButtonTop;
        case Arrow::Bottom:
            return ImageButtonBottom;
        }
        // Reached only by a value outside the four enumerators; without a default case a compiler
        // can warn when a new arrow is not handled.
        return nullptr;
    }
    platform::Image* closeButton() const { return ImageButtonClose; }

    int activations = 0;
    std::vector<QPoint> places;

protected:
    void FormActivate() override { ++activations; }
    void movedTo(QPoint position) override { places.push_back(position); }
};

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void activate(QWidget* form)
{
    // sendEvent delivers the event before it returns, so the counters can be read straight after,
    // and no window has to gain real focus.
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(form, &event);
}

TEST(SoundWindow, EachArrowButtonMovesTheWindowAStepAndReportsWhereTo)
{
    for (const Arrow arrow : { Arrow::Left, Arrow::Right, Arrow::Top, Arrow::Bottom }) {
        // A new window for each arrow starts with an empty list and a position untouched by the
        // previous arrow.
        TestWindow window;
        ASSERT_EQ(window.size(), QSize(256, 81));
        std::vector<QPoint> expected;
        QPoint place = window.pos();
        for (int press = 0; press < 2; ++press) {
            // The second press is computed from the first one's result, so the two steps must add
            // up.
            place = soundwindows::arrowMove(arrow, place, window.size());
            expected.push_back(place);
            click(window.button(arrow));
            EXPECT_EQ(window.pos(), place) << static_cast<int>(arrow);
        }
        EXPECT_EQ(window.places, expected) << static_cast<int>(arrow);
    }
}

TEST(SoundWindow, TheCloseButtonClosesTheWindow)
{
    TestWindow window;
    window.show();
    ASSERT_TRUE(window.isVisible());
    click(window.closeButton());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.places.empty());
}

TEST(SoundWindow, OnlyAChangeOfFormRunsFormActivate)
{
    TestWindow tone, backdrop;
    activate(&tone);
    activate(&tone);
    EXPECT_EQ(tone.activations, 1);
    activate(&backdrop);
    EXPECT_EQ(backdrop.activations, 1);
    // The second window's activation has come between, so the first counts as changed again; the
    // earlier repeat did not.
    activate(&tone);
    EXPECT_EQ(tone.activations, 2);
    EXPECT_EQ(backdrop.activations, 1);
}

}
