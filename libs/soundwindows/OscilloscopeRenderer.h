#pragma once

#include "soundwindows/SampleBlock.h"
#include "soundwindows/PaintBox.h"

#include <QImage>
#include <memory>

namespace soundwindows {

// Which way time runs: along x with the deflection along y, or down y with the deflection along x.
enum class Orientation { Horizontal, Vertical };

// Turns one block of sample data into an oscilloscope trace of 257 points: draws it into a bitmap
// of its own and copies the finished picture to the target in one block copy. Both bitmaps are
// made once, at construction; a frame allocates nothing.
class OscilloscopeRenderer {
public:
    OscilloscopeRenderer(int Width, int Height, Orientation orientation);

    // TimeOffset: where the trace starts along the time axis; ZeroLine: where its zero line lies
    // across it; both in pixels of TraceBitmap.
    void DrawFrame(PaintBox& Target, const SampleBlock& Block, int TimeOffset, int ZeroLine);

    QImage TraceBitmap;
    QImage BackgroundBitmap;
    BgrColour BackgroundColor = clBtnFace;
    int Scale = 50;          // deflection in pixels of a full-scale sum
    BgrColour TraceColor = clBlack;
    int DrawMode = 0;        // 0 line, 1 bars from the zero line, 2 dots; others draw no points
    int SampleStep = 1;      // word step between points, 1..8 (kept inside the block)
    bool ClearEachFrame = true;
    bool UseBackgroundBitmap = false;

private:
    Orientation m_orientation;
};

// The deflection of one 32-bit word: the sum of its two signed halves scaled to Scale pixels at
// full scale, truncated toward zero (-25..24 with Scale 50).
int deflection(std::uint32_t word, int scale);

// The program's one renderer, made by its scope window after a successful sound start-up.
extern std::unique_ptr<OscilloscopeRenderer> Oscilloscope;

}
