// letterfield's bottom strip, from the 5th to the 10th second.

#include "LetterWindowFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace letterfield;

namespace {
// Lets the strip's timer tick once, soon, and waits for the tick.
bool tickStripTimer(LetterWindow& fenetre)
{
    const int tagBefore = fenetre.Panel1Tag;
    const bool wasActive = fenetre.Timer1->isActive();
    // Starting with 1 ms replaces the interval of 5000, so the test need not wait five seconds.
    fenetre.Timer1->start(1);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The tick is over once the interval is back at 5000 and either the tag has changed or the
        // timer has stopped. The result tells whether the timer was running beforehand, so a tick
        // forced on a stopped timer gives false, as does a timeout.
        if (fenetre.Timer1->interval() == 5000 && (fenetre.Panel1Tag != tagBefore || !fenetre.Timer1->isActive()))
            return wasActive;
    }
    return false;
}
}

// The first tick shows the strip on the last 30 rows, 570 to 599, and the second hides it.
TEST_F(FenetreFixture, TheBottomStripShowsBetweenTheTwoTicks)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    fenetre->show();
    EXPECT_EQ(fenetre->Timer1->interval(), 5000);
    EXPECT_FALSE(fenetre->Panel1->isVisible());
    ASSERT_TRUE(tickStripTimer(*fenetre));
    EXPECT_TRUE(fenetre->Panel1->isVisible());
    EXPECT_EQ(fenetre->Panel1->geometry(), QRect(0, 570, 800, 30));
    ASSERT_TRUE(tickStripTimer(*fenetre));
    EXPECT_FALSE(fenetre->Panel1->isVisible());
    EXPECT_FALSE(fenetre->Timer1->isActive()) << "the strip's timer stops for good";
}

// F1 opens the text panel before the first tick. That tick still counts, as the tag shows, so
// closing the panel later does not bring the strip back and the next tick stops the timer.
TEST_F(FenetreFixture, TheBottomStripStaysHiddenUnderTheTextPanel)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    fenetre->show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &f1);
    ASSERT_TRUE(tickStripTimer(*fenetre));
    EXPECT_EQ(fenetre->Panel1Tag, 1);
    EXPECT_FALSE(fenetre->Panel1->isVisible());
    QCoreApplication::sendEvent(fenetre.get(), &f1); // the text panel goes; the strip does not come
    EXPECT_FALSE(fenetre->Panel1->isVisible());
    ASSERT_TRUE(tickStripTimer(*fenetre));
    EXPECT_FALSE(fenetre->Timer1->isActive());
    EXPECT_FALSE(fenetre->Panel1->isVisible());
}
