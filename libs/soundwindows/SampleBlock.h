#pragma once

#include <array>
#include <cstdint>

namespace soundwindows {

// One block of sample data read from a stream: 32-bit words, each holding two signed 16-bit
// samples, the low half first (left, then right, for stereo data). Callers fill the first 512
// words (2048 bytes); the trace renderer reads up to word 2048.
using SampleBlock = std::array<std::uint32_t, 2049>;

}
