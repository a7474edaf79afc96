/*
 * Turns a block of stereo words into 257 points and draws them into TraceBitmap, which DrawFrame
 * then copies to a PaintBox. deflection gives each point's distance from the zero line, and the
 * orientation decides which axis that distance uses. The settings are public fields read afresh on
 * every frame, so a change shows from the next DrawFrame.
 */
#include "soundwindows/OscilloscopeRenderer.h"

#include <algorithm>
#include <cstdlib>

namespace soundwindows {

std::unique_ptr<OscilloscopeRenderer> Oscilloscope;

namespace {

constexpr int Points = 257;
constexpr int BlockWords = 2049;

void plot(QImage& image, int x, int y, QRgb colour)
{
    // Points outside the bitmap are dropped here, so the callers may pass offsets and deflections
    // that run past its edges.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
}

// A line from (x0, y0) towards (x1, y1), leaving out the end pixel as the old canvas did.
void line(QImage& image, int x0, int y0, int x1, int y1, QRgb colour)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    // Bresenham's error term picks the axis to step on. From (0, 0) to (3, 1) it starts at 3 - 1 =
    // 2 and plots (0, 0), (1, 0) and (2, 1). Equal ends plot nothing.
    int error = dx + dy;
    while (x0 != x1 || y0 != y1) {
        plot(image, x0, y0, colour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}

int deflection(std::uint32_t word, int scale)
{
    // The casts restore each half's sign before adding: 0xFFFF0001 gives 1 + -1 = 0.
    const int sum = static_cast<std::int16_t>(word & 0xFFFF) + static_cast<std::int16_t>(word >> 16);
    return static_cast<int>(static_cast<double>(sum) / 131070.0 * scale);
}

OscilloscopeRenderer::OscilloscopeRenderer(int Width, int Height, Orientation orientation)
    : TraceBitmap(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32)
    , BackgroundBitmap(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32)
    , m_orientation(orientation)
{
    TraceBitmap.fill(Qt::white);
    BackgroundBitmap.fill(Qt::white);
}

void OscilloscopeRenderer::DrawFrame(PaintBox& Target, const SampleBlock& Block, int TimeOffset, int ZeroLine)
{
    if (ClearEachFrame) {
        // The bitmaps are public and may be replaced, so the sizes must match before the raw byte
        // copy.
        if (UseBackgroundBitmap && BackgroundBitmap.size() == TraceBitmap.size())
            std::copy_n(BackgroundBitmap.constBits(), TraceBitmap.sizeInBytes(), TraceBitmap.bits());
        else
            TraceBitmap.fill(colourOf(BackgroundColor));
    }
    const QRgb pen = colourOf(TraceColor).rgb();
    // 256 steps of SampleStep words must stay inside the block.
    const int step = std::clamp(SampleStep, 1, (BlockWords - 1) / (Points - 1));
    const bool horizontal = m_orientation == Orientation::Horizontal;
    auto pointAt = [&](int i, int v) {
        return horizontal ? QPoint(TimeOffset + i, ZeroLine + v) : QPoint(ZeroLine + v, TimeOffset + i);
    };
    QPoint at = pointAt(0, deflection(Block[0], Scale));
    for (int i = 1; i < Points; ++i) {
        // At i = 256 with step 8 the index is 2048, the block's last word.
        const QPoint next = pointAt(i, deflection(Block[static_cast<std::size_t>(i * step)], Scale));
        switch (DrawMode) {
        case 0:
            line(TraceBitmap, at.x(), at.y(), next.x(), next.y(), pen);
            break;
        case 1: {
            const QPoint base = horizontal ? QPoint(TimeOffset + i, ZeroLine) : QPoint(ZeroLine, TimeOffset + i);
            line(TraceBitmap, base.x(), base.y(), next.x(), next.y(), pen);
            break;
        }
        case 2:
            plot(TraceBitmap, next.x(), next.y(), pen);
            break;
        default:
            break;
        }
        at = next;
    }
    Target.BitBlt(TraceBitmap);
}

}
