/*
 * Tests the letter animation from its parts up to the whole window: display check, walk and line
 * rules, drawing, phases, frame schedule, strip loading and input. The fixture opens windows on a
 * strip from a temporary folder or on the real one, logs dialogs instead of showing them, and
 * counts how often the desktop is given back. Most window tests call the frame handler or send key
 * events directly, so they advance frame by frame without waiting for the clock. The strip timer
 * and the start-up test do run the event loop.
 */
#include "letterfield/DrawingArea.h"
#include "letterfield/DirectionInput.h"
#include "letterfield/Dialogs.h"
#include "letterfield/FrameTimer.h"
#include "letterfield/LetterWindow.h"
#include "letterfield/DisplayCheck.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace letterfield;

namespace {

// Every box the code would show, as (title, text), instead of a modal dialog.
struct DialogLog {
    DialogLog()
    {
        // The callback keeps a pointer to this log, so the log must stay in place while the
        // diversion lasts.
        InterceptDialogs([this](const QString& title, const QString& text) { shown.push_back({ title, text }); });
    }
    // Removes the callback before the vector it writes to is destroyed.
    ~DialogLog() { InterceptDialogs({}); }
    std::vector<std::pair<QString, QString>> shown;
};

QRgb at(const BackSurface& surface, int x, int y)
{
    return surface.Image().pixel(x, y);
}

// A strip of 26 cells of the given size, cell n filled with the colour cellColour(n).
QImage stripOf(int width, int height, QRgb (*cellColour)(int))
{
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // Whole division: a width of 530 gives cells of 20, and the ten columns left over on the right
    // stay white.
    const int cell = width / 26;
    for (int n = 1; n <= 26; ++n)
        for (int y = 0; y < height; ++y)
            for (int x = (n - 1) * cell; x < n * cell; ++x)
                strip.setPixel(x, y, cellColour(n));
    return strip;
}

// Green alone tells the 26 cells apart, from 3D to 56 in hexadecimal. Cell 3, for example, is F3
// 3F AA.
QRgb cellColour(int n)
{
    return qRgb(0xF0 | (n & 0xF), 0x3C + n, 0xAA);
}

// A new fixture is made for each test, so the folder, the log and the counter start empty.
struct FenetreFixture : ::testing::Test {
    QTemporaryDir folder;
    DialogLog dialogs;
    int restored = 0;

    // The second argument is what the window calls to give the desktop back. It writes into the
    // fixture, so the window must not outlive it.
    std::unique_ptr<LetterWindow> window(const QString& alphabet)
    {
        return std::make_unique<LetterWindow>(alphabet, [this] { ++restored; });
    }

    QString writeStrip(const QImage& strip)
    {
        const QString path = folder.filePath(QStringLiteral("Alphabet.bmp"));
        EXPECT_TRUE(strip.save(path, "BMP"));
        return path;
    }
};

}

// ---- the display check

struct CheckCase {
    // The last field is the sum of the problem bits: 1 resolution, 2 colour depth, 4 font size.
    int width, height, pixelsX, pixelsY, planes, bits, expected;
};

// The bits are independent: 1024 x 768 at 120 dpi with 24 bits gives 1 + 4 = 5, and with 8 bits 1
// + 2 + 4 = 7. Depth is the product of planes and bits, so 2 x 8 passes where 1 x 15 does not.
TEST(TestAffichage, SetsTheBitsOfEachProblem)
{
    const CheckCase cases[] = {
        { 800, 600, 96, 96, 1, 32, 0 },
        { 800, 600, 96, 96, 1, 16, 0 }, // 16 bits are enough
        { 800, 600, 96, 96, 1, 15, 2 }, // 15 are not
        { 800, 600, 96, 96, 2, 8, 0 },  // planes times bits
        { 1024, 768, 96, 96, 1, 32, 1 },
        { 800, 768, 96, 96, 1, 32, 1 },
        { 1024, 600, 96, 96, 1, 32, 1 },
        { 1024, 768, 96, 96, 1, 8, 3 },
        { 800, 600, 120, 120, 1, 16, 4 },
        { 800, 600, 96, 120, 1, 16, 4 },
        { 800, 600, 120, 96, 1, 16, 4 },
        { 1024, 768, 120, 120, 1, 24, 5 },
        { 800, 600, 120, 120, 1, 8, 6 },
        { 1024, 768, 120, 120, 1, 8, 7 },
    };
    for (const CheckCase& c : cases) {
        DisplayMeasurements measured;
        measured.Width = c.width;
        measured.Height = c.height;
        measured.PixelsX = c.pixelsX;
        measured.PixelsY = c.pixelsY;
        measured.Planes = c.planes;
        measured.BitsPerPixel = c.bits;
        EXPECT_EQ(DisplayCheck::TestAffichage(measured), c.expected)
            << c.width << "x" << c.height << " " << c.pixelsX << "/" << c.pixelsY << " dpi " << c.planes
            << "x" << c.bits << " bits";
    }
}

TEST(TestAffichage, SavesTheMeasurementsAndTheRefreshRateOnlyWhenKnown)
{
    // The dpi values differ between the axes so that a swap would show.
    DisplayMeasurements measured { 1024, 768, 96, 97, 1, 24, true, 75 };
    DisplayCheck::TestAffichage(measured);
    EXPECT_EQ(SavedWidth, 1024);
    EXPECT_EQ(SavedHeight, 768);
    EXPECT_EQ(SavedPixelsX, 96);
    EXPECT_EQ(SavedPixelsY, 97);
    EXPECT_EQ(SavedPlanes, 1);
    EXPECT_EQ(SavedBitsPerPixel, 24);
    EXPECT_TRUE(RefreshRateKnownThroughRandR);
    EXPECT_EQ(SavedRefresh, 75);

    // The saved values are globals and keep their content between calls. With the rate marked as
    // unknown, the flag is cleared but the 75 from the first call remains.
    measured.RefreshKnown = false;
    measured.Refresh = 60;
    DisplayCheck::TestAffichage(measured);
    EXPECT_FALSE(RefreshRateKnownThroughRandR);
    EXPECT_EQ(SavedRefresh, 75) << "an unknown rate must not be taken";
}

// The resolution bit adds nothing to the text, so results come in pairs: 0 and 1 give no warning,
// 2 and 3 the one on depth, 4 and 5 the one on fonts, 6 and 7 both.
TEST(TestAffichage, WarnsOfDepthAndFontSizeButNotOfTheResolution)
{
    EXPECT_TRUE(DisplayWarning(0).isEmpty());
    EXPECT_TRUE(DisplayWarning(1).isEmpty());
    for (int result : { 2, 3 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits). Les changements se "
            "font dans le panneau de configuration de Windows.");
    for (int result : { 4, 5 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : petites polices (96 dpi). Les changements se font dans "
            "le panneau de configuration de Windows.");
    for (int result : { 6, 7 })
        EXPECT_EQ(DisplayWarning(result),
            "Vous devez reconfigurer l'affichage : 65536 couleurs minimum (16 bits) et petites polices (96 "
            "dpi). Les changements se font dans le panneau de configuration de Windows.");
}

// ---- walks, bursts and the line

TEST(Walks, WrapAtInclusiveLimits)
{
    // A walk may use the columns from margin to 800 - margin, both included. With 266 that is 266
    // to 534: one step past an end comes back at the opposite end, so 265 becomes 534 and 535
    // becomes 266.
    const struct {
        int x, margin, expected;
    } cases[] = {
        { 266, 266, 266 }, { 534, 266, 534 }, // the limits stay
        { 265, 266, 534 }, { 535, 266, 266 }, { 400, 266, 400 },
        { -1, 0, 800 }, { 801, 0, 0 }, { 0, 0, 0 }, { 800, 0, 800 }, // no strip: the whole width
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapWalk(c.x, c.margin, 800), c.expected) << c.x << " with margin " << c.margin;
}

// A burst is due when the draw is not above the counter, so the chance grows from one in ten at
// counter 0 to certainty at 9. The counter is passed by reference: a burst sets it to 0, a miss
// adds 1.
TEST(Bursts, GrowMoreLikelyUntilTheTenthFrame)
{
    const struct {
        int counter, draw;
        bool due;
        int after;
    } cases[] = {
        { 0, 0, true, 0 }, { 0, 1, false, 1 }, // one chance in ten right after a burst
        { 4, 4, true, 0 }, { 4, 5, false, 5 },
        { 8, 9, false, 9 }, { 9, 9, true, 0 }, // the tenth frame bursts whatever the draw
    };
    for (const auto& c : cases) {
        int counter = c.counter;
        EXPECT_EQ(LetterBurstDue(counter, c.draw), c.due) << c.counter << ", draw " << c.draw;
        EXPECT_EQ(counter, c.after);
    }
}

TEST(SweepLine, TurnsOrJumpsAtItsLimits)
{
    // Makes a random source that ignores the range it is asked for and answers with a fixed value,
    // which lets a case choose between turning (0) and jumping (1).
    const auto always = [](int value) { return [value](int) { return value; }; };
    const struct {
        int y;
        bool up;
        int draw;
        int expectedY;
        bool expectedUp;
    } cases[] = {
        { 550, false, 0, 550, false }, // inside the range
        { 551, false, 0, 551, true },  // past the bottom: turns
        { 551, false, 1, 50, false },  // or jumps to the top, going on down
        { 49, true, 0, 49, false },    // past the top going up: turns
        { 49, true, 1, 550, true },    // or jumps to the bottom, going on up
        { 1, false, 0, 1, false },     // the first pass from row 0 going down is free
        { 50, true, 0, 50, true },
    };
    // For a height of 600 the limits are 50 and 550, and each applies in one direction only. Row 1
    // going down is therefore left alone, while row 49 going up is out of range. Without a closing
    // request the result is false even past a limit.
    for (const auto& c : cases) {
        int y = c.y;
        bool up = c.up;
        EXPECT_FALSE(SweepLineLimits(y, up, 600, false, always(c.draw)));
        EXPECT_EQ(y, c.expectedY) << "from " << c.y;
        EXPECT_EQ(up, c.expectedUp) << "from " << c.y;
    }
    // Once closing is requested, being past a limit gives true, which is the signal to leave this
    // phase. Inside the range, at 300, the line has to go on.
    int y = 551;
    bool up = false;
    EXPECT_TRUE(SweepLineLimits(y, up, 600, true, always(1)));
    y = 300;
    EXPECT_FALSE(SweepLineLimits(y, up, 600, true, always(1)));
}

// ---- letters and signs on the surface

TEST(Canvas, SrcAndIsABitwiseAnd)
{
    BackSurface surface(4, 2);
    QImage fill(4, 2, QImage::Format_RGB32);
    const QRgb before[] = { qRgb(0xFF, 0xFF, 0xFF), qRgb(0x12, 0x34, 0x56), qRgb(0xF0, 0x0F, 0xAA), qRgb(0, 0, 0) };
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            fill.setPixel(x, y, before[x]);
    // A plain copy first fills the surface with known colours, one per column.
    surface.Canvas().CopyMode = SRCCOPY;
    surface.Canvas().CopyRect(QRect(0, 0, 4, 2), fill, QRect(0, 0, 4, 2));
    surface.Canvas().Release();

    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, qRgb(0x3C, 0xF0, 0x55));
    source.setPixel(1, 0, qRgb(0xFF, 0xFF, 0xFF));
    SurfaceCanvas& canvas = surface.Canvas();
    canvas.CopyMode = SRCAND;
    // The target starts at column 1, so the first source pixel meets 12 34 56 there and leaves 10
    // 30 54 (hexadecimal). Column 0 and row 1 are outside the target.
    canvas.CopyRect(QRect(1, 0, 2, 1), source, QRect(0, 0, 2, 1));
    canvas.Release();

    EXPECT_EQ(at(surface, 0, 0), before[0]);
    EXPECT_EQ(at(surface, 1, 0), qRgb(0x12 & 0x3C, 0x34 & 0xF0, 0x56 & 0x55));
    EXPECT_EQ(at(surface, 2, 0), before[2]) << "white leaves the surface alone";
    EXPECT_EQ(at(surface, 1, 1), before[1]);
}

TEST_F(FenetreFixture, StampLetterAndsItsCellOntoTheSurface)
{
    // A strip of 52 x 3 gives cells of 2 x 3, small enough to check each pixel in and around one.
    auto fenetre = window(writeStrip(stripOf(52, 3, cellColour)));
    ASSERT_TRUE(dialogs.shown.empty());
    ASSERT_EQ(fenetre->CellWidth, 2);
    ASSERT_EQ(fenetre->CellHeight, 3);
    BackSurface& surface = fenetre->DXDraw->Surface();
    EXPECT_EQ(at(surface, 10, 10), qRgb(0, 0, 0)) << "the surface starts black";

    // The surface starts black, and black AND anything stays black, so a patch of grey is needed
    // to see the stamp. It is larger than the cell and shows spilling on every side.
    QImage grey(6, 5, QImage::Format_RGB32);
    grey.fill(qRgb(0xCC, 0x99, 0x5F));
    surface.Canvas().CopyMode = SRCCOPY;
    surface.Canvas().CopyRect(QRect(100, 100, 6, 5), grey, grey.rect());
    surface.Canvas().Release();

    fenetre->StampLetter(101, 101, 3);
    for (int y = 100; y < 105; ++y)
        for (int x = 100; x < 106; ++x) {
            // Inside the cell the grey CC 99 5F meets cell 3, F3 3F AA, and leaves C0 19 0A
            // (hexadecimal).
            const bool inCell = x >= 101 && x < 103 && y >= 101 && y < 104;
            const QRgb expected = inCell ? (qRgb(0xCC, 0x99, 0x5F) & cellColour(3)) : qRgb(0xCC, 0x99, 0x5F);
            EXPECT_EQ(at(surface, x, y), expected) << x << "," << y;
        }
    // Cells partly or wholly off the surface are clipped.
    fenetre->StampLetter(-53, -53, 1);
    // One pixel of this cell is still on the surface, the corner; the next stamp lies wholly
    // outside.
    fenetre->StampLetter(799, 599, 26);
    fenetre->StampLetter(852, 652, 26);
    EXPECT_EQ(at(surface, 799, 599), qRgb(0, 0, 0));
}

// 530 / 26 is 20 with 10 columns over, and these belong to no cell. Letters count from 1, so cell
// 26 starts at 25 x 20 = 500.
TEST_F(FenetreFixture, CellsAreTheStripWidthDividedBy26)
{
    for (int width : { 520, 530 }) {
        auto fenetre = window(writeStrip(stripOf(width, 32, cellColour)));
        EXPECT_EQ(fenetre->CellWidth, 20) << width;
        EXPECT_EQ(fenetre->CellHeight, 32);
        EXPECT_EQ(LetterCell(26, fenetre->CellWidth, fenetre->CellHeight), QRect(500, 0, 20, 32));
    }
    EXPECT_EQ(LetterCell(1, 20, 32), QRect(0, 0, 20, 32));
}

TEST_F(FenetreFixture, StampSignDrawsTheWhiteBarsOnly)
{
    auto fenetre = window(writeStrip(stripOf(520, 32, cellColour)));
    BackSurface& surface = fenetre->DXDraw->Surface();
    // The red ground is neither the white nor the black of the sign, so a pixel shows whether it
    // was drawn or left alone.
    QImage red(15, 9, QImage::Format_RGB32);
    red.fill(qRgb(200, 0, 0));
    surface.Canvas().CopyRect(QRect(300, 200, 15, 9), red, red.rect());
    surface.Canvas().Release();
    fenetre->StampSign(300, 200);
    surface.Canvas().Release();
    int white = 0;
    int red_left = 0;
    for (int y = 200; y < 209; ++y)
        for (int x = 300; x < 315; ++x) {
            const QRgb seen = at(surface, x, y);
            white += seen == qRgb(255, 255, 255);
            red_left += seen == qRgb(200, 0, 0);
        }
    // The bars cover 52 of the 135 pixels. The other 83 must still be red, or the sign's black was
    // copied along.
    EXPECT_EQ(white, 2 * 2 * 13) << "two bars 13 long, two rows thick";
    EXPECT_EQ(white + red_left, 15 * 9) << "the black of the sign is transparent";
    fenetre->StampSign(-10, 595); // clipped
}

TEST(ImageList, UnknownNamesRaiseTheListsError)
{
    ImageList list(nullptr);
    list.Add(QStringLiteral("egal"), QImage(QStringLiteral(":/letterfield/egal.bmp")));
    EXPECT_NO_THROW(list.Find(QStringLiteral("egal")));
    // Caught by hand so that the text of the error can be compared as well. FAIL is reached if the
    // lookup returns without throwing.
    try {
        list.Find(QStringLiteral("virgule"));
        FAIL() << "no error";
    } catch (const ImageNotFoundError& error) {
        EXPECT_STREQ(error.what(), "Image 'virgule' not found");
    }
}

TEST(StoredPictures, HaveTheirSizes)
{
    const QImage phrase(QStringLiteral(":/letterfield/phrase.bmp"));
    const QImage egal(QStringLiteral(":/letterfield/egal.bmp"));
    EXPECT_EQ(phrase.size(), QSize(800, 600));
    EXPECT_EQ(egal.size(), QSize(15, 9));
    EXPECT_EQ(phrase.depth(), 1);
    EXPECT_EQ(egal.depth(), 1);
    // The strip must divide evenly into 26 cells. Its ground must be white because letters are
    // stamped with a bitwise AND, which leaves the surface unchanged under white.
    const QImage strip(QStringLiteral(ALPHABET_BMP));
    EXPECT_EQ(strip.width() % 26, 0);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(strip.pixel(0, 0) & RGB_MASK, qRgb(255, 255, 255) & RGB_MASK) << "letters on white";
}

// ---- phases

TEST_F(FenetreFixture, PhasesSetTheirFrameIntervals)
{
    // The tag holds the phase. A new window is in phase 0 with a 1 ms interval; the first frame
    // draws the phrase, moves to phase 1 and sets 1000 ms, so the phrase stands for a second
    // before the next frame sets 28 ms.
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    EXPECT_EQ(fenetre->DXTimer1->Tag, 0);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 1);
    EXPECT_EQ(fenetre->BandMargin, 266);
    EXPECT_GE(fenetre->UpperWalkX, 266);
    EXPECT_LE(fenetre->UpperWalkX, 533);
    // Both walks start from the same column.
    EXPECT_EQ(fenetre->UpperWalkX, fenetre->LowerWalkX);

    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 1000);
    const QImage phrase(QStringLiteral(":/letterfield/phrase.bmp"));
    const QImage& shown = fenetre->DXDraw->Surface().Image();
    // Moving the picture down by six rows leaves 600 - 6 = 594 of its rows on the surface.
    int differing = 0;
    for (int y = 0; y < 594; ++y)
        for (int x = 0; x < 800; ++x)
            differing += (shown.pixel(x, y + 6) & RGB_MASK) != (phrase.pixel(x, y) & RGB_MASK);
    EXPECT_EQ(differing, 0) << "the phrase is drawn six rows down";

    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Interval(), 28);
    EXPECT_EQ(fenetre->LineY, 1);
    // Enough frames to see the walks stay between their margins, 266 and 800 - 266 = 534, and the
    // burst counter return to 0 before it reaches 10.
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
    // Placing the line by hand fixes the number of frames to come: going down one row a frame, it
    // needs 551 - 300 = 251 to pass the limit of 550.
    fenetre->LineY = 300;
    fenetre->LineGoingUp = false;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &escape);
    // Escape merely records the wish; the phase changes when the line passes a limit.
    EXPECT_TRUE(fenetre->ClosingRequested);

    int frames = 0;
    int lineAtChange = 0;
    while (fenetre->DXTimer1->Tag == 1 && frames < 1000) {
        // The row is read before the frame runs, because the frame that ends phase 1 may leave
        // another value in LineY.
        const int before = fenetre->LineY;
        fenetre->DXTimer1Timer(0);
        ++frames;
        lineAtChange = before + 1;
    }
    EXPECT_EQ(fenetre->DXTimer1->Tag, 2);
    EXPECT_EQ(lineAtChange, 551) << "phase 2 begins in the frame the line reaches 551";
    EXPECT_EQ(frames, 251);

    int closingFrames = 0;
    // The cap ends the loop if the desktop is not given back; the exact count is checked
    // afterwards.
    while (restored == 0 && closingFrames < 2000) {
        fenetre->DXTimer1Timer(0);
        ++closingFrames;
        if (closingFrames == 1) {
            EXPECT_EQ(fenetre->DXTimer1->Interval(), 20);
        }
    }
    // At 20 ms a frame, 1202 frames last about 24 seconds.
    EXPECT_EQ(closingFrames, 1202);
    EXPECT_EQ(restored, 1);
    // One further frame must not call the restore callback again.
    fenetre->DXTimer1Timer(0);
    EXPECT_EQ(restored, 1) << "the desktop is given back once";
}

TEST_F(FenetreFixture, F1TogglesTheTextPanel)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    // A child widget counts as visible only while its window is shown, so the window must be shown
    // before the key is sent.
    fenetre->show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &f1);
    EXPECT_TRUE(fenetre->RichEdit1->isVisible());
    const QStringList lines = fenetre->RichEdit1->toPlainText().split(QLatin1Char('\n'));
    // The size is asserted first because the lines are then read by index: 19 empty ones and the
    // text on the last.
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
    // The window's own handler is kept and called from the counting one, so frames still draw and
    // change the phase.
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
    // The wait ends at the first frame; 20 seconds is just the upper bound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 20000)) << "no frame once shown";
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
}

// ---- the frame schedule

namespace {
// The schedule's clock counts nanoseconds.
constexpr qint64 Millisecond = 1'000'000;
}

// Late wake-ups must not shift the frames after them. Each round waits as long as the schedule
// says, adds a random delay and expects exactly one frame to be due.
TEST(FrameSchedule, LateWakeUpsKeepTheMeanIntervalOfEachPhase)
{
    QRandomGenerator random(4242);
    for (const int interval : { 28, 20, 1000 }) {
        FrameSchedule schedule;
        schedule.SetInterval(interval);
        // An odd start, off the whole milliseconds, makes the rounding of the wait matter.
        qint64 now = 5 * Millisecond + 123'456;
        schedule.Start(now);
        const qint64 firstDue = schedule.NextDue();
        const int frames = 1000;
        for (int frame = 0; frame < frames; ++frame) {
            // The timer sleeps whole milliseconds and wakes up late by up to most of an interval.
            now += qint64(schedule.MillisecondsUntilDue(now)) * Millisecond;
            ASSERT_GE(now, schedule.NextDue()) << interval << " ms, frame " << frame;
            // The delay stays below nine tenths of the interval. At 20 ms that is under 18, plus
            // less than 1 from rounding up, so a second frame cannot fall due.
            now += random.bounded(qint64(interval) * Millisecond * 9 / 10);
            ASSERT_EQ(schedule.Advance(now), 1) << interval << " ms, frame " << frame;
        }
        // The due time has moved by exactly 1000 intervals, although the wake-ups were late.
        EXPECT_EQ(schedule.NextDue() - firstDue, qint64(frames) * interval * Millisecond)
            << "the frames of " << interval << " ms are due on their own grid";
        EXPECT_LT(now - (firstDue + qint64(frames - 1) * interval * Millisecond), qint64(interval) * Millisecond)
            << "the last frame ran within an interval of its due time";
    }
}

TEST(FrameSchedule, CountsWholeIntervalsAndWaitsWhenNotDue)
{
    FrameSchedule schedule;
    schedule.SetInterval(28);
    schedule.Start(0);
    // The first frame is due one interval after the start, not at the start itself.
    EXPECT_EQ(schedule.MillisecondsUntilDue(0), 28);
    EXPECT_EQ(schedule.MillisecondsUntilDue(Millisecond / 3), 28) << "rounded up, never early";
    EXPECT_EQ(schedule.Advance(27 * Millisecond), 0) << "an early wake-up runs no frame";
    EXPECT_EQ(schedule.NextDue(), 28 * Millisecond);
    // The frames due at 28, 56 and 84 have passed by 98, so three are reported together and the
    // next stays at 112, not at 98 + 28.
    EXPECT_EQ(schedule.Advance(98 * Millisecond), 3) << "three intervals passed";
    EXPECT_EQ(schedule.NextDue(), 112 * Millisecond) << "the grid is kept past a lag";
    // A time past the due one gives 0, not a negative wait.
    EXPECT_EQ(schedule.MillisecondsUntilDue(200 * Millisecond), 0);

    // The last due frame was at 84, hence 84 + 20 = 104.
    schedule.SetInterval(20);
    EXPECT_EQ(schedule.NextDue(), 104 * Millisecond) << "a new interval counts from the last due frame";
    // An interval of 0 is raised to 1.
    schedule.SetInterval(0);
    EXPECT_EQ(schedule.Interval(), 1);
}

// ---- a letter strip that cannot be read

TEST_F(FenetreFixture, AMissingStripIsReportedAndTheWindowAnimatesWithEmptyCells)
{
    // The folder is new and empty, so this file does not exist.
    const QString missing = folder.filePath(QStringLiteral("Alphabet.bmp"));
    auto fenetre = window(missing);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].second.contains(missing)) << dialogs.shown[0].second.toStdString();
    // Cells of width 0 also bring the margin and the walk's start to 0. The 60 frames that follow
    // must cope with that, and the phase must advance as usual.
    EXPECT_EQ(fenetre->CellWidth, 0);
    EXPECT_EQ(fenetre->BandMargin, 0);
    EXPECT_EQ(fenetre->UpperWalkX, 0);
    for (int frame = 0; frame < 60; ++frame)
        fenetre->DXTimer1Timer(0);
    EXPECT_EQ(fenetre->DXTimer1->Tag, 1);
}

// Whatever is wrong with the file, the loader returns a null image and a message that starts with
// the same words and holds the path. One missing pixel byte is enough to be refused.
TEST_F(FenetreFixture, EmptyTruncatedAndForeignFilesAreRefusedWithTheFileNamed)
{
    QFile original(QStringLiteral(ALPHABET_BMP));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "header only", good.left(30) },
        { "first 100 bytes", good.left(100) },
        { "pixels cut by a row", good.left(good.size() - 1560) },
        { "pixels cut by a byte", good.left(good.size() - 1) },
        { "text", QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n") },
        { "png", [] {
              // A complete PNG, 2 x 26 columns wide, so it is not turned away for being damaged or
              // for an uneven width.
              QByteArray png;
              QBuffer buffer(&png);
              buffer.open(QIODevice::WriteOnly);
              QImage(52, 4, QImage::Format_RGB32).save(&buffer, "PNG");
              return png;
          }() },
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the buffered bytes before the loader opens the file.
        file.close();
        QString error;
        EXPECT_TRUE(LoadLetterStrip(path, &error).isNull()) << c.name;
        EXPECT_TRUE(error.contains(path)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossible de charger le fichier"))) << c.name;
    }
    // The intact strip has to load, or the refusals above would prove nothing.
    QString error;
    EXPECT_FALSE(LoadLetterStrip(QStringLiteral(ALPHABET_BMP), &error).isNull());
}

// Each round must end in an image of the usual format or in a message. The fixed seed makes a
// failing round repeatable, and the four kinds of damage take 250 rounds each.
TEST_F(FenetreFixture, AThousandMutatedStripsNeverCrashTheLoader)
{
    QFile original(QStringLiteral(ALPHABET_BMP));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    QRandomGenerator random(20261215);
    const QString path = folder.filePath(QStringLiteral("mutated.bmp"));
    int loaded = 0;
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = good;
        switch (round % 4) {
        case 0: // flipped bytes in the headers
            for (int i = 0; i < 4; ++i)
                bytes[random.bounded(54)] = char(random.bounded(256));
            break;
        case 1: // a truncated file
            bytes.truncate(random.bounded(bytes.size()));
            break;
        case 2: // a header field set to an extreme value
        {
            // Offsets run from 2 to 50 in steps of 4, so the last byte written is at most 53 and
            // stays within the 54 header bytes.
            const int field = 2 + 4 * random.bounded(13);
            const quint32 extreme[] = { 0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 65535 };
            const quint32 value = extreme[random.bounded(6)];
            // These offsets are not multiples of four, so memcpy is used in place of a quint32
            // store.
            memcpy(bytes.data() + field, &value, 4);
            break;
        }
        default: // flipped bytes anywhere
            for (int i = 0; i < 16; ++i)
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        }
        QFile file(path);
        // All rounds share one path, and nothing of a longer earlier file may remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QString error;
        const QImage strip = LoadLetterStrip(path, &error);
        if (!strip.isNull()) {
            ++loaded;
            EXPECT_EQ(strip.format(), QImage::Format_RGB32);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // At least one damaged strip has to load, so that the check of the format has really run.
    EXPECT_GT(loaded, 0);
}

// ---- input

TEST(Input, JoystickAxisIsScaledWithADeadZone)
{
    // The range of 32767 maps to 1000. A raw 1638 comes to about 50 and is read as 0; 1704 x 1000
    // / 32767 gives 52 and passes unreduced. The extra step of -32768 still gives -1000.
    const struct {
        int raw, scaled;
    } cases[] = { { 0, 0 }, { 32767, 1000 }, { -32768, -1000 }, { 1638, 0 }, { -1638, 0 }, { 1704, 52 },
        { -1704, -52 }, { 16384, 500 } };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledJoystickAxis(c.raw), c.scaled) << c.raw;
}

TEST(Input, KeysAndJoystickGiveLeftAndRight)
{
    using S = InputState;
    // One number carries both the key and the keypad flag, which is how the two keys marked 4 stay
    // apart in the set.
    const auto key = [](int k, bool keypad = false) { return DirectionInput::KeyOf(k, keypad); };
    const struct {
        QSet<int> keys;
        int joystick;
        QSet<S> states;
    } cases[] = {
        { {}, 0, {} },
        { { key(Qt::Key_H) }, 0, { S::Left } },
        { { key('h') }, 0, { S::Left } },
        { { key(Qt::Key_Left) }, 0, { S::Left } },
        { { key(Qt::Key_4, true) }, 0, { S::Left } },
        { { key(Qt::Key_4) }, 0, {} }, // the 4 above the letters is not a direction
        { { key(Qt::Key_L) }, 0, { S::Right } },
        { { key(Qt::Key_Right) }, 0, { S::Right } },
        { { key(Qt::Key_6, true) }, 0, { S::Right } },
        { { key(Qt::Key_H), key(Qt::Key_L) }, 0, { S::Left, S::Right } },
        { {}, -600, { S::Left } },
        { {}, 600, { S::Right } },
        { { key(Qt::Key_A) }, 0, {} },
    };
    // Keys and stick feed the same set of states: opposite keys give both, and a stick at 600 to
    // either side counts like a key.
    for (const auto& c : cases)
        EXPECT_EQ(DirectionInput::StatesFrom(c.keys, c.joystick), c.states);
}

TEST_F(FenetreFixture, NoInputIsHeldWhileTheWindowIsNotActive)
{
    auto fenetre = window(QStringLiteral(ALPHABET_BMP));
    // Sent directly, the key press reaches the window without focus. As the window is not active,
    // Update must leave nothing held.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(fenetre.get(), &right);
    fenetre->DXInput1->Update();
    EXPECT_FALSE(fenetre->isActiveWindow());
    EXPECT_FALSE(fenetre->DXInput1->Held(InputState::Right));
}

// ---- the bottom strip, from the 5th to the 10th second

namespace {
// Lets the strip's timer tick once, soon, and waits for the tick.
bool tickStripTimer(LetterWindow& fenetre)
{
    const int tagBefore = fenetre.Panel1Tag;
    const bool wasActive = fenetre.Timer1->isActive();
    // Replaces the 5000 ms interval with 1 ms so that the tick comes at once.
    fenetre.Timer1->start(1);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // An interval back at 5000, with a changed tag or a stopped timer, shows that the tick was
        // handled. False means that the timer was already stopped at the call or that two seconds
        // passed in vain.
        if (fenetre.Timer1->interval() == 5000 && (fenetre.Panel1Tag != tagBefore || !fenetre.Timer1->isActive()))
            return wasActive;
    }
    return false;
}
}

// The strip takes the bottom 30 rows, 570 to 599. The two ticks stand for the 5th and the 10th
// second.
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

// With the text panel open, the first tick sets the tag but does not show the strip. Its turn is
// then over: closing the panel does not bring it back, and the second tick stops the timer.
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

// An area of 0 x 0 cannot be initialised and stays undrawable, but the same object works once it
// gets a real size. The last pixel, (799, 599), shows the new surface black up to its corner.
TEST(DrawingArea, IsDrawableOnlyOnceItsSurfaceExists)
{
    DrawingArea area;
    EXPECT_FALSE(area.CanDraw());
    area.SurfaceWidth = 0;
    area.SurfaceHeight = 0;
    EXPECT_THROW(area.Initialize(), SurfaceError);
    EXPECT_FALSE(area.CanDraw());
    area.SurfaceWidth = 800;
    area.SurfaceHeight = 600;
    area.Initialize();
    ASSERT_TRUE(area.CanDraw());
    EXPECT_EQ(area.Surface().Image().size(), QSize(800, 600));
    EXPECT_EQ(area.Surface().Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(area.Surface().Image().pixel(799, 599), qRgb(0, 0, 0));
}
