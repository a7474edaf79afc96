#pragma once

// How a window is listed by the desktop: in the task bar, the pager and the window switchers.

class QWidget;

namespace desktop {

// Keeps a top-level window out of the task bar and the pager, and so out of the window switchers
// that follow them (Alt+Tab): _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, written
// again before each time the window is shown, since a window manager drops the state of a window
// it no longer manages. Does nothing off X11. Call it once, before the window is first shown.
void KeepOffTaskbar(QWidget* window);

}
