#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audioengine {

class Stream;

// Mixes the playing streams into the device's buffers, on the device's thread. The streams are
// attached to slots that the mix reads without a lock.
class Mixer {
public:
    static constexpr std::size_t MaximumStreams = 1024;

    Mixer();

    // The user-interface thread's calls: attaching fails when every slot is taken. A detached
    // stream may still be in a mix that had begun.
    bool attach(Stream* stream);
    void detach(Stream* stream);

    // Fills a device request: frames 16-bit stereo frames. Counts the request and its underruns.
    void fill(std::int16_t* output, long frames);

private:
    long mixInto(std::int16_t* output, long frames);

    std::array<std::atomic<Stream*>, MaximumStreams> m_slots {};
    std::vector<float> m_mix;
    std::vector<float> m_part;
};

}
