// letterfield's phases: their frame intervals, Escape's way to the end, F1's text panel, and
// no frame before the window shows.

#include "LetterWindowFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace letterfield;

// Drives the window's frames by hand: each call of DXTimer1Timer is one frame, so phase, interval
// and line position can be checked without waiting for real time. DXTimer1's Tag holds the phase
// and goes from 0 to 1 on the first frame, then to 2 once Escape has been pressed and the line
// reaches its limit. Only the last test lets the event loop fire the timer itself.
TEST_F(FenetreFixture, PhasesSetTheirFrameIntervals)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    EXPECT_EQ(fenetre->DXTimer1->Tag, 0);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 1);
    EXPECT_EQ(fenetre->BandMargin, 266);
    EXPECT_GE(fenetre->UpperWalkX, 266);
    EXPECT_LE(fenetre->UpperWalkX, 533);
    EXPECT_EQ(fenetre->UpperWalkX, fenetre->LowerWalkX);

    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 1000);
    const QImage phrase(QStringLiteral(":/letterfield/phrase.bmp"));
    const QImage& shown = fenetre->DXDraw->Surface().Image();
    int differing = 0;
    // Phrase row y lands on surface row y + 6, so 594 rows fill the surface down to row 599. The
    // mask drops the alpha byte, which may differ between the two image formats.
    for (int y = 0; y < 594; ++y)
        for (int x = 0; x < 800; ++x)
            differing += (shown.pixel(x, y + 6) & RGB_MASK) != (phrase.pixel(x, y) & RGB_MASK);
    EXPECT_EQ(differing, 0) << "the phrase is drawn six rows down";

    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 28);
    EXPECT_EQ(fenetre->LineY, 1);
    for (int frame = 0; frame < 200; ++frame) {
        fenetre->DXTimer1Timer(0);
        EXPECT_GE(fenetre->UpperWalkX, 266);
        EXPECT_LE(fenetre->UpperWalkX, 534);
        EXPECT_GE(fenetre->LowerWalkX, 266);
        EXPECT_LE(fenetre->LowerWalkX, 534);
        EXPECT_LT(fenetre->BurstCounter, 10);
    }
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1) << "no closing without Escape";
}

TEST_F(FenetreFixture, EscapeClosesAtTheNextLimitAndRestoresOnThe1202ndFrame)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    fenetre->DXTimer1Timer(0);
    // Starting at 300 and going down one row a frame, the line needs 551 - 300 = 251 frames to
    // reach the limit.
    fenetre->LineY = 300;
    fenetre->LineGoingUp = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &escape);
    EXPECT_TRUE(fenetre->ClosingRequested);

    int frames = 0;
    int lineAtChange = 0;
    // The frame cap turns a phase that never ends into a failed expectation instead of a hang.
    while (fenetre->DXTimer1->Tag == 1 && frames < 1000) {
        const int before = fenetre->LineY;
        fenetre->DXTimer1Timer(0);
        ++frames;
        // Worked out from the position before the frame, so the result holds whatever the phase
        // change leaves in LineY.
        lineAtChange = before + 1;
    }
    EXPECT_EQ(fenetre->DXTimer1->Tag, 2);
    EXPECT_EQ(lineAtChange, 551) << "phase 2 begins in the frame the line reaches 551";
    EXPECT_EQ(frames, 251);

    int closingFrames = 0;
    while (restored == 0 && closingFrames < 2000) {
        fenetre->DXTimer1Timer(0);
        ++closingFrames;
        if (closingFrames == 1) {
            EXPECT_EQ(fenetre->DXTimer1->Interval(), 20);
        }
    }
    EXPECT_EQ(closingFrames, 1202);
    EXPECT_EQ(restored, 1);
    // One frame past the restore shows that the count stays at 1.
    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(restored, 1) << "the desktop is given back once";
}

TEST_F(FenetreFixture, F1TogglesTheTextPanel)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    // A child widget's isVisible is true only while its window is shown too.
    fenetre->show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &f1);
    EXPECT_TRUE(fenetre->RichEdit1->isVisible());
    const QStringList lines = fenetre->RichEdit1->toPlainText().split(QLatin1Char('\n'));
    // Must stop the test on a mismatch, because lines[19] below would be out of range.
    ASSERT_EQ(lines.size(), 20) << fenetre->RichEdit1->toPlainText().toStdString();
    EXPECT_FALSE(lines[19].isEmpty());
    for (int i = 0; i < 19; ++i)
        EXPECT_TRUE(lines[i].isEmpty());
    QCoreApplication::sendEvent(fenetre.get(), &f1);
    EXPECT_FALSE(fenetre->RichEdit1->isVisible());
    EXPECT_FALSE(fenetre->ClosingRequested) << "F1 is not Escape";
}

TEST_F(FenetreFixture, NoFrameRunsBeforeTheWindowIsShown)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    int frames = 0;
    // The original handler is kept and called from the counting one, so frames still draw and move
    // Tag on.
    const auto draw = fenetre->DXTimer1->OnTimer;
    fenetre->DXTimer1->OnTimer = [&](int LagCount) {
        ++frames;
        draw(LagCount);
    };
    // As long as a start-up box would keep its loop running.
    QTest::qWait(300);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(fenetre->DXTimer1->Tag, 0) << "the phrase is not drawn yet";

    fenetre->show();
    fenetre->activateWindow();
    // Returns as soon as one frame has run; the 20 seconds are only an upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 20000)) << "no frame once shown";
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
}
