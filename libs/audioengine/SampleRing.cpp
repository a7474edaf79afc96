/*
 * A lock-free ring for one writer and one reader. Both indices only grow between clears and are
 * masked on access, so their difference is the number of unread frames. Each side releases its own
 * index and acquires the other's, which orders the frame accesses between them.
 */
#include "audioengine/SampleRing.h"

#include "audioengine/SampleFormat.h"

#include <algorithm>
#include <cstring>

namespace audioengine {

SampleRing::SampleRing(std::size_t frames, std::size_t reserve)
    : m_mask(frames - 1)
    , m_reserve(reserve)
    , m_frames(new std::atomic<std::uint32_t>[frames])
{
}

std::size_t SampleRing::room() const
{
    const std::uint64_t used = m_writeIndex.load(std::memory_order_relaxed) - m_readIndex.load(std::memory_order_acquire);
    // With 16384 frames and a reserve of 4096, 12288 are usable: 12000 unread frames leave room
    // for 288.
    const std::size_t usable = m_mask + 1 - m_reserve;
    return used >= usable ? 0 : usable - static_cast<std::size_t>(used);
}

// Does not check for space: a count above room() would run into the reserve, then over unread
// frames.
void SampleRing::push(const std::uint32_t* frames, std::size_t count)
{
    const std::uint64_t w = m_writeIndex.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i)
        m_frames[(w + i) & m_mask].store(frames[i], std::memory_order_relaxed);
    // Stored after the frames, so that a reader that sees the new index sees their contents too.
    m_writeIndex.store(w + count, std::memory_order_release);
}

std::uint64_t SampleRing::readable() const
{
    return m_writeIndex.load(std::memory_order_acquire) - m_readIndex.load(std::memory_order_relaxed);
}

long SampleRing::take(float* dst, long limit)
{
    const std::uint64_t r = m_readIndex.load(std::memory_order_relaxed);
    const std::uint64_t available = m_writeIndex.load(std::memory_order_acquire) - r;
    const long count = static_cast<long>(std::min<std::uint64_t>(available, static_cast<std::uint64_t>(limit)));
    for (long i = 0; i < count; ++i) {
        const std::uint32_t frame = m_frames[(r + static_cast<std::uint64_t>(i)) & m_mask].load(std::memory_order_relaxed);
        dst[2 * i] = leftOf(frame);
        dst[2 * i + 1] = rightOf(frame);
    }
    m_readIndex.store(r + static_cast<std::uint64_t>(count), std::memory_order_release);
    return count;
}

std::size_t SampleRing::copy(unsigned char* bytes, std::size_t count) const
{
    // The read index is loaded first: the write index loaded after it cannot be behind it, so w -
    // r does not wrap.
    const std::uint64_t r = m_readIndex.load(std::memory_order_acquire);
    const std::uint64_t w = m_writeIndex.load(std::memory_order_acquire);
    const std::size_t copied = static_cast<std::size_t>(std::min<std::uint64_t>(count, w - r));
    for (std::size_t i = 0; i < copied; ++i) {
        const std::uint32_t word = m_frames[(r + i) & m_mask].load(std::memory_order_relaxed);
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    return copied;
}

void SampleRing::clear()
{
    m_writeIndex.store(0);
    m_readIndex.store(0);
}

}
