#pragma once

#include <QColor>
#include <cstdint>

namespace platform {

// A colour value of the old toolkit: red in the lowest byte, then green, then blue ($00BBGGRR).
using BgrColour = std::uint32_t;

inline QColor fromBgrColour(BgrColour value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}
