// The trace renderer: deflections, the three modes, clipping, clearing and the block copy.
#include "soundwindows/OscilloscopeRenderer.h"

#include <gtest/gtest.h>

namespace {

using soundwindows::Orientation;
using soundwindows::SampleBlock;
using soundwindows::OscilloscopeRenderer;

// Packs left into the low 16 bits and right into the high ones. The step through uint16_t prevents
// sign extension: word(-1, 0) is 0x0000FFFF, where a direct conversion would also fill the right
// half.
std::uint32_t word(std::int16_t left, std::int16_t right)
{
    return static_cast<std::uint16_t>(left) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(right)) << 16);
}

// With the same word everywhere the trace is flat, whichever samples are picked.
SampleBlock filled(std::uint32_t w)
{
    SampleBlock block;
    block.fill(w);
    return block;
}

const QRgb Black = qRgb(0, 0, 0);
const QRgb Silver = qRgb(192, 192, 192);

// The pixels of a picture in the trace colour.
std::vector<QPoint> inked(const QImage& image, QRgb ink = Black)
{
    // Collected row by row from the top, each row from the left, so front() is the topmost point
    // and back() the lowest; on a horizontal trace they are its left and right ends.
    std::vector<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == ink)
                points.emplace_back(x, y);
    return points;
}

TEST(Oscilloscope, DeflectionSumsBothHalvesAndTruncatesTowardZero)
{
    struct Case {
        std::int16_t left, right;
        int expected;
    };
    // At scale 50 the figures agree with the sum of both halves times 50, divided by 131070. Full
    // scale, 65534, comes just short of 25 and is cut to 24; 13107 gives exactly 5; 2000 gives
    // 0.76 and is cut to 0.
    const Case cases[] = {
        { 32767, 32767, 24 }, { -32768, -32768, -25 }, { 3, -3, 0 }, { 0, 0, 0 },
        { 1000, 1000, 0 }, { 1311, 1311, 1 }, { -1311, -1311, -1 }, { 32767, -32768, 0 }, { 13107, 0, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundwindows::deflection(word(c.left, c.right), 50), c.expected) << c.left << " " << c.right;
}

// A renderer and a paint box of the same size, with a silver background on which the default black
// trace can be told apart.
struct Frame {
    OscilloscopeRenderer scope;
    soundwindows::PaintBox box;
    Frame(int w, int h, Orientation o, int mode)
        : scope(w, h, o)
    {
        box.resize(w, h);
        scope.BackgroundColor = soundwindows::clSilver;
        scope.DrawMode = mode;
    }
    // Draws one frame and returns the black pixels that reached the box. It looks for black only,
    // so a test with another trace colour has to call DrawFrame itself.
    std::vector<QPoint> draw(const SampleBlock& block, int timeOffset, int zeroLine)
    {
        scope.DrawFrame(box, block, timeOffset, zeroLine);
        return inked(box.surface());
    }
};

TEST(Oscilloscope, ZerosInEachModeOnKallo1sSurface)
{
    // Zero samples have no deflection, so the trace lies on the zero line itself.
    const SampleBlock zeros = filled(0);
    // Line: the zero line from x = 0 to the edge (the 257-point trace is clipped at 181).
    Frame line(181, 56, Orientation::Horizontal, 0);
    auto points = line.draw(zeros, 0, 50);
    ASSERT_EQ(points.size(), 181u);
    for (const QPoint& p : points)
        EXPECT_EQ(p.y(), 50);
    // Bars of length 0 draw nothing.
    Frame bars(181, 56, Orientation::Horizontal, 1);
    EXPECT_TRUE(bars.draw(zeros, 0, 50).empty());
    // Dots at points 1..256 on the zero line; 181 wide shows x = 1..180.
    Frame dots(300, 56, Orientation::Horizontal, 2);
    points = dots.draw(zeros, 0, 50);
    EXPECT_EQ(points.size(), 256u);
    EXPECT_EQ(points.front(), QPoint(1, 50));
    EXPECT_EQ(points.back(), QPoint(256, 50));
    // Any other mode: cleared, no trace.
    Frame none(181, 56, Orientation::Horizontal, 3);
    // The block is loud on purpose: the picture stays empty because of the mode, not because there
    // is nothing to show.
    EXPECT_TRUE(none.draw(filled(word(20000, 20000)), 0, 50).empty());
    EXPECT_EQ(none.box.surface().pixel(90, 30), Silver);
}

TEST(Oscilloscope, LinesLeaveOutTheirEndPixel)
{
    // 300 pixels leave room for all 257 points, so the missing last one is not due to clipping.
    Frame wide(300, 80, Orientation::Horizontal, 0);
    const auto points = wide.draw(filled(0), 0, 40);
    // 256 segments of one pixel each: points 0..255, the last point itself is not drawn.
    ASSERT_EQ(points.size(), 256u);
    EXPECT_EQ(points.back(), QPoint(255, 40));
}

TEST(Oscilloscope, Kallo1sZeroLineClipsLargePositiveDeflections)
{
    // Positive sums move down: beyond 5 pixels below y = 50 they leave the 56-pixel surface.
    Frame frame(181, 56, Orientation::Horizontal, 2);
    auto points = frame.draw(filled(word(32767, 32767)), 0, 50);
    EXPECT_TRUE(points.empty()) << "y = 74 lies below the surface";
    points = frame.draw(filled(word(-32768, -32768)), 0, 50);
    // Points start at x = 1, so a surface 181 wide shows 180 of them. The deflection of -25 lifts
    // them from 50 to 25.
    ASSERT_EQ(points.size(), 180u);
    for (const QPoint& p : points)
        EXPECT_EQ(p.y(), 25);
}

TEST(Oscilloscope, VerticalTimeRunsDownAndPositiveGoesRight)
{
    Frame frame(109, 109, Orientation::Vertical, 2);
    // The lowest byte is red, so this is a blue of 252, the ink looked for below.
    frame.scope.TraceColor = 0x00FC0000;
    frame.scope.BackgroundColor = soundwindows::clBlack;
    // Not through draw(), which would return the black background as ink.
    frame.scope.DrawFrame(frame.box, filled(word(13107, 0)), 0, 54);
    const auto points = inked(frame.box.surface(), qRgb(0, 0, 252));
    ASSERT_EQ(points.size(), 108u); // points 1..108 fit in 109 rows
    // The deflection of 5 is added to the zero line at x = 54.
    for (const QPoint& p : points)
        EXPECT_EQ(p.x(), 59);
    // The first point found is the topmost, and time starts at point 1.
    EXPECT_EQ(points.front().y(), 1);
}

TEST(Oscilloscope, BarsRiseFromTheZeroLine)
{
    Frame frame(300, 80, Orientation::Horizontal, 1);
    // The time offset of 10 moves points 1..256 to x = 11..266.
    const auto points = frame.draw(filled(word(-13107, 0)), 10, 40); // v = -5
    // Each bar covers y = 40 down to 36 (its end, 35, left out), at x = 11..266.
    EXPECT_EQ(points.size(), 256u * 5);
    for (const QPoint& p : points) {
        EXPECT_GE(p.y(), 36);
        EXPECT_LE(p.y(), 40);
        EXPECT_GE(p.x(), 11);
        EXPECT_LE(p.x(), 266);
    }
}

TEST(Oscilloscope, SampleStepPicksEveryNthWord)
{
    // Only the words at even places are loud. A step of 2 reads just those, at y = 40 - 25 = 15; a
    // step of 1 would mix in dots at 40.
    SampleBlock block = filled(0);
    for (std::size_t i = 0; i < block.size(); i += 2)
        block[i] = word(-32768, -32768);
    Frame frame(300, 80, Orientation::Horizontal, 2);
    frame.scope.SampleStep = 2;
    auto points = frame.draw(block, 0, 40);
    ASSERT_EQ(points.size(), 256u);
    for (const QPoint& p : points)
        EXPECT_EQ(p.y(), 15);
    frame.scope.SampleStep = 100; // kept inside the block
    points = frame.draw(block, 0, 40);
    // Only the count is checked: the step may be cut down, but all 256 dots are still drawn.
    EXPECT_EQ(points.size(), 256u);
}

TEST(Oscilloscope, WithoutClearingFramesPileUpAndTheBackgroundBitmapCanClear)
{
    Frame frame(300, 80, Orientation::Horizontal, 2);
    frame.scope.ClearEachFrame = false;
    // These dots lie at y = 35 and the next frame's at 40, so none overlap and both sets of 256
    // can be counted.
    frame.draw(filled(word(-13107, 0)), 0, 40);
    auto points = frame.draw(filled(0), 0, 40);
    EXPECT_EQ(points.size(), 512u);

    frame.scope.ClearEachFrame = true;
    // The bitmap now takes the place of BackgroundColor when a frame is cleared.
    frame.scope.UseBackgroundBitmap = true;
    frame.scope.BackgroundBitmap.fill(qRgb(10, 20, 30));
    frame.draw(filled(0), 0, 40);
    // (5, 5) is far from the trace at y = 40, so it shows the cleared background.
    EXPECT_EQ(frame.box.surface().pixel(5, 5), qRgb(10, 20, 30));
    // Back to 256: the frames piled up before are gone.
    EXPECT_EQ(inked(frame.box.surface()).size(), 256u);
}

TEST(Oscilloscope, DefaultsAsConstructed)
{
    // Built without a mode or any settings. Both bitmaps take their size from the constructor, and
    // the background starts as clBtnFace, which is why Frame sets silver itself.
    OscilloscopeRenderer scope(181, 56, Orientation::Horizontal);
    EXPECT_EQ(scope.TraceBitmap.size(), QSize(181, 56));
    EXPECT_EQ(scope.BackgroundBitmap.size(), QSize(181, 56));
    EXPECT_EQ(scope.BackgroundColor, soundwindows::clBtnFace);
    EXPECT_EQ(scope.Scale, 50);
    EXPECT_EQ(scope.TraceColor, 0u);
    EXPECT_EQ(scope.DrawMode, 0);
    EXPECT_EQ(scope.SampleStep, 1);
    EXPECT_TRUE(scope.ClearEachFrame);
    EXPECT_FALSE(scope.UseBackgroundBitmap);
}

}

namespace {

TEST(PaintBox, ShowsTheLastCopyOverItsOwnColour)
{
    soundwindows::PaintBox box;
    box.Color = soundwindows::clSilver;
    box.resize(20, 10);
    QImage small(8, 4, QImage::Format_ARGB32);
    small.fill(qRgb(1, 2, 3));
    box.BitBlt(small);
    ASSERT_EQ(box.surface().size(), QSize(20, 10));
    // The 8x4 copy starts at the top left, so (7, 3) is its last pixel and (8, 3) already shows
    // the box's colour.
    EXPECT_EQ(box.surface().pixel(7, 3), qRgb(1, 2, 3));
    EXPECT_EQ(box.surface().pixel(8, 3), qRgb(192, 192, 192));
    EXPECT_EQ(box.surface().pixel(19, 9), qRgb(192, 192, 192));
    QImage large(40, 40, QImage::Format_RGB32);
    large.fill(qRgb(9, 9, 9));
    box.BitBlt(large);
    // A copy larger than the box fills it to its last corner and the rest is cut off.
    EXPECT_EQ(box.surface().pixel(19, 9), qRgb(9, 9, 9));
}

// As on Kallo1: a silver window and its silver paint box. A copy is seen by the paint it asks
// for; the window repainted again without a new copy shows silver in the box, not the old frame.
TEST(PaintBox, ARepaintWithoutANewCopyShowsItsColour)
{
    QWidget window;
    window.resize(256, 81);
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, soundwindows::colourOf(soundwindows::clSilver));
    window.setPalette(colours);
    window.setAutoFillBackground(true);
    // The window is the parent and deletes the box.
    auto* box = new soundwindows::PaintBox(&window);
    box->Color = soundwindows::clSilver;
    box->setGeometry(75, 25, 181, 56);
    QImage frame(181, 56, QImage::Format_RGB32);
    frame.fill(qRgb(1, 2, 3));
    // In the window's coordinates: the box's corner (75, 25) plus (90, 30), the same spot that is
    // read when the box is grabbed alone.
    const QPoint inside(75 + 90, 25 + 30);

    // Each grab() paints anew, so the order of the grabs matters: the first one after a BitBlt
    // uses up the copy.
    EXPECT_EQ(window.grab().toImage().pixel(inside), Silver) << "before the first copy";
    box->BitBlt(frame);
    EXPECT_EQ(window.grab().toImage().pixel(inside), qRgb(1, 2, 3)) << "the copy's own paint";
    EXPECT_EQ(window.grab().toImage().pixel(inside), Silver) << "a repaint without a new copy";
    EXPECT_EQ(box->grab().toImage().pixel(90, 30), Silver) << "the box alone repainted";
    // The same frame again: it has to be copied anew to be seen, even though it has not changed.
    box->BitBlt(frame);
    EXPECT_EQ(box->grab().toImage().pixel(90, 30), qRgb(1, 2, 3)) << "the next copy";
}

}
