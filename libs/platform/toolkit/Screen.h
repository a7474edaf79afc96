#pragma once

namespace platform {

// What the pieces measure of the screen, in device pixels.
struct ScreenInfo {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;   // colour planes times bits per plane; X has one plane
    int PixelsPerInchX = 0; // the desktop's logical dots per inch
    int PixelsPerInchY = 0;
};

ScreenInfo Screen();

// Moves the mouse cursor to a screen position.
void SetCursorPos(int x, int y);

}
