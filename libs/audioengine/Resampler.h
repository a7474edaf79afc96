#pragma once

#include "audioengine/SampleFormat.h"

#include <algorithm>

struct SRC_STATE_tag;

namespace audioengine {

// libsamplerate converts by at most 256 times either way. The slowest playback is therefore
// 44100 / 256 = 172.3 Hz: rates below 173 Hz play at 173 Hz. The fastest is 44100 * 256 Hz.
constexpr int MinimumRate = 173;
constexpr int MaximumRate = OutputRate * 256;

inline int playableRate(int rate)
{
    return std::clamp(rate, MinimumRate, MaximumRate);
}

// A stereo rate converter (libsamplerate, fastest sinc) that pulls its source frames, as float
// pairs, through a function of its owner's.
class Resampler {
public:
    // Hands the converter source frames: points frames at them and returns how many (0 at the end).
    using Pull = long (*)(void* owner, float** frames);

    Resampler(Pull pull, void* owner);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // False when the converter could not be made.
    bool valid() const { return m_state != nullptr; }

    // Writes up to frames output frames into out, converting by ratio (output rate over source
    // rate); returns how many. After a pause the conversion starts afresh.
    long read(double ratio, long frames, float* out);
    // The source is being skipped: whatever the converter still holds is dropped at the next read.
    void pause() { m_inUse = false; }

private:
    SRC_STATE_tag* m_state = nullptr;
    bool m_inUse = false;
};

}
