#pragma once

#include <cstdint>

namespace sound {

// Counters of the running engine, for tests and benchmarks.
struct EngineStats {
    std::uint64_t mixedFrames = 0;    // output frames the device asked for
    std::uint64_t underrunFrames = 0; // source frames replaced by silence because decoding lagged
};

EngineStats engineStats();

}
