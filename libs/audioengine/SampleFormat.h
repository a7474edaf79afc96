#pragma once

#include <cstdint>

namespace audioengine {

// The output's rate in frames per second.
constexpr int OutputRate = 44100;

// A 16-bit stereo frame packed in one word, the left sample in the low half: the form the
// streams' buffers hold and BASS_ChannelGetData copies out.
inline std::uint32_t packFrame(std::int16_t left, std::int16_t right)
{
    return static_cast<std::uint16_t>(left) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(right)) << 16);
}

inline std::int16_t leftOf(std::uint32_t frame) { return static_cast<std::int16_t>(frame & 0xFFFF); }
inline std::int16_t rightOf(std::uint32_t frame) { return static_cast<std::int16_t>(frame >> 16); }

}
