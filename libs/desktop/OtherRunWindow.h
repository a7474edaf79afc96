#pragma once

#include <QByteArray>

#include <cstdint>

namespace desktop {

// The top-most window the window manager lists (_NET_CLIENT_LIST_STACKING) for another process
// of a program, known by the class of its WM_CLASS: where a box of a start that the running one
// refuses is to stay above. 0 when there is none, or no X display to ask.
std::uint32_t TopWindowOfOtherRun(const QByteArray& windowClass);

}
