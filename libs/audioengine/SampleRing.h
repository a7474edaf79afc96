#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audioengine {

// One stream's frames between its source and the mix, packed (see SampleFormat.h): one writer
// (the decoder thread, or the device thread for a user stream), one reader (the device thread),
// and copies of the frames at the read position from the user-interface thread. The writer
// leaves the reserve frames behind the read position alone, so that such a copy never sees them
// overwritten.
class SampleRing {
public:
    // frames: a power of two.
    SampleRing(std::size_t frames, std::size_t reserve);

    // Frames the writer may still push.
    std::size_t room() const;
    void push(const std::uint32_t* frames, std::size_t count);

    // The reader's side: frames pushed and not yet taken; takes up to limit of them as float
    // pairs (sample units) into dst and returns how many.
    std::uint64_t readable() const;
    long take(float* dst, long limit);

    // Copies up to count frames from the read position to bytes without taking them; returns
    // how many.
    std::size_t copy(unsigned char* bytes, std::size_t count) const;

    // Empties the ring, while neither the writer nor the reader runs.
    void clear();

private:
    std::size_t m_mask;
    std::size_t m_reserve;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_frames;
    std::atomic<std::uint64_t> m_writeIndex { 0 };
    std::atomic<std::uint64_t> m_readIndex { 0 };
};

}
