#pragma once

// A message that can be read on any X display, also where the toolkit cannot paint (it paints
// nothing on displays of fewer than 15 bits per pixel: "Paint device returned engine == 0"). The
// window is plain Xlib with the server's own core fonts, drawn with XDrawString.

#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// True when the toolkit can paint on a display of this many bits per pixel.
bool ToolkitPaints(int bitsPerPixel);
// True when the toolkit can paint on the application's display (or there is none to ask): a
// window it cannot paint is not to be shown, as it would only complain on standard error.
bool ToolkitPaintsOnDisplay();

struct PlainMessageLine {
    std::string Text;                 // UTF-8; drawn in Latin-1, which covers French
    std::uint32_t Colour = 0x000000;  // 0xRRGGBB
};

struct PlainMessage {
    std::string Title;                // the window's caption, exactly (WM_NAME and _NET_WM_NAME)
    std::vector<PlainMessageLine> Lines; // each is wrapped to the window's width when too long
    std::uint32_t Background = 0xC0C0C0;
    bool OkButton = true;             // an "OK" button beneath the lines
};

// Shows the message in a framed, fixed-size dialog window centred on the screen and waits until
// the user closes it: its close box, the OK button, Return, Escape or Space. A termination signal
// handled through OnTerminationSignals closes it too, and is left for the program's loop to take.
// Uses a connection of its own to the display named by DISPLAY. False when the window could not be
// shown.
bool ShowPlainMessage(const PlainMessage& message);

// Writes the message's lines on standard error, each after the program's name; then, where the
// toolkit cannot paint on the display, shows the message with ShowPlainMessage and waits until it
// is closed. True when it was shown so; false when the toolkit can paint (it shows the message
// itself) or no window could be shown.
bool ReportMessage(const char* program, const PlainMessage& message);

// Where the toolkit cannot paint on the display, says so in French, on standard error and in a
// plain window titled with the program's name, and waits until it is closed: true then, and the
// program, which could show nothing else, ends. False where the toolkit paints.
bool ReportUnpaintedDisplay(const char* program);

}
