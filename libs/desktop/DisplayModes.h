#pragma once

#include <optional>
#include <vector>

struct _XDisplay;

namespace desktop {

// Display modes of the output that shows the desktop, through the X server's RandR extension.
// The output is the primary one when it is lit, otherwise the first connected output with a
// screen area (a CRTC). Every call opens its own connection to the X server unless it is given
// one, so none of it depends on the window toolkit's connection.

struct DisplayMode {
    int Width = 0;
    int Height = 0;
    int RefreshRate = 0; // whole hertz; 0 when the server gives no pixel clock (virtual servers)
};

// The outcome of a change, with the values the pieces report on.
enum class DisplayChange {
    Successful = 0,
    Restart = 1, // never given by X; kept so that callers can handle every outcome
    Failed = -1,
    BadMode = -2,
};

// The current mode of the desktop's output; nothing when there is no X display or no RandR.
std::optional<DisplayMode> CurrentDisplayMode();

// Switches the desktop's output to the first mode of exactly width x height in its list of
// modes, growing or shrinking the screen with it. False, with nothing changed, when there is no
// such mode, no RandR, or the server refuses.
bool SwitchDisplayMode(int width, int height);

// Whether a refresh rate can be had at the current size (a mode of the same size whose rate
// rounds to hz), and applying it. The current mode counts when it already has that rate.
DisplayChange TestRefreshRate(int hz);
DisplayChange ApplyRefreshRate(int hz);

// Everything needed to put the desktop's output back exactly as it was: its screen area, mode,
// position, rotation and the screen's size.
struct DisplayConfiguration {
    unsigned long Crtc = 0;
    unsigned long Mode = 0;
    int X = 0;
    int Y = 0;
    unsigned short Rotation = 0;
    std::vector<unsigned long> Outputs;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int ScreenWidthMm = 0;
    int ScreenHeightMm = 0;
};

std::optional<DisplayConfiguration> SaveDisplayConfiguration();
// Puts a saved configuration back, through `connection` when given (one opened after the change
// knows the screen as it is now), otherwise through a connection of its own.
bool RestoreDisplayConfiguration(const DisplayConfiguration& saved, _XDisplay* connection = nullptr);

}
