#pragma once

#include <cstdint>

namespace audioengine {

// Counters of the running engine, for tests and benchmarks.
struct EngineStats {
    std::uint64_t mixedFrames = 0;    // output frames the device asked for
    // Device requests that came up short: some playing stream had no source frames ready in time
    // (a file stream whose decoded frames ran out), and the output frames that lack its sound.
    std::uint64_t underruns = 0;
    std::uint64_t underrunFrames = 0;
};

EngineStats engineStats();

// The device thread's counts: a request for frames output frames, as it comes; then, when some
// of them lacked a stream's sound, how many.
void countRequest(std::uint64_t frames);
void countUnderrun(std::uint64_t lateFrames);

}
