#include "audioengine/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace audioengine {

namespace {

constexpr long PullFrames = 1024; // most source frames handed to the resampler at once
constexpr int DecodeChunks = 8;   // decoded ahead at once, and before a file stream starts playing

// File streams: about 6 s of decoded audio at 44100 Hz (1 MiB), whatever the file's length; the
// reserve frames behind the play position stay for reads of the current data.
constexpr std::size_t FileRingFrames = std::size_t { 1 } << 18;
constexpr std::size_t FileRingReserve = 16384;
// User streams are generated on the device's thread as it mixes them, ahead of the play position
// only by what a read of the current data takes (2048 bytes): whatever the procedure makes of a
// change (a click, a new pitch) is mixed within a few milliseconds, not after a backlog of sound
// made before it.
constexpr std::size_t UserRingFrames = 16384;
constexpr std::size_t UserRingReserve = 4096;
constexpr std::size_t UserChunk = 512;
constexpr std::size_t UserLookahead = 512;

// Output frames that source frames last at a rate, whole frames rounded up, at most limit.
long outputFramesOf(double sourceFrames, int rate, long limit)
{
    return std::min(limit, static_cast<long>(std::ceil(sourceFrames * OutputRate / rate)));
}

}

Stream::Stream(std::size_t ringFrames, std::size_t reserve)
    : m_ring(ringFrames, reserve)
    , m_resampler(pullForResampler, this)
    , m_pullLimit(PullFrames)
    , m_pullBuffer(PullFrames * 2)
{
}

Stream::Stream(std::unique_ptr<FileSource> file)
    : Stream(FileRingFrames, FileRingReserve)
{
    m_file = std::move(file);
    m_rate.store(playableRate(m_file->rate()));
}

Stream::Stream(StreamProcedure* proc, DWORD user, int rate)
    : Stream(UserRingFrames, UserRingReserve)
{
    m_proc = proc;
    m_user = user;
    m_userScratch.resize(UserChunk * 2);
    m_rate.store(playableRate(rate));
}

void Stream::setVolume(int volume)
{
    m_volume.store(std::min(volume, MaximumVolume));
}

bool Stream::play(bool loop)
{
    m_loop.store(loop);
    const int state = m_state.load(std::memory_order_acquire);
    if (state == Playing)
        return true;
    std::lock_guard source(m_source);
    if (state == Ended) {
        // The device thread is done with an ended stream: start it again from the beginning.
        if (m_file && !m_file->rewind())
            return false;
        m_ring.clear();
        m_sourceDone.store(false);
        m_resampler.pause();
    }
    if (m_file)
        decodeAheadLocked(DecodeChunks);
    m_state.store(Playing, std::memory_order_release);
    return true;
}

bool Stream::decodeAhead()
{
    std::lock_guard source(m_source);
    decodeAheadLocked(DecodeChunks);
    return !m_sourceDone.load() && m_ring.room() >= FileSource::DecodeChunk;
}

void Stream::decodeAheadLocked(int chunks)
{
    if (!m_sourceDone.load() && !m_file->decodeAhead(m_ring, chunks, m_loop))
        m_sourceDone.store(true, std::memory_order_release);
}

// Calls the user procedure until the ring holds limit frames and a little more, or the
// procedure has ended the stream.
void Stream::generate(long limit)
{
    while (m_ring.readable() < static_cast<std::uint64_t>(limit) + UserLookahead && !m_sourceDone.load(std::memory_order_relaxed)
        && m_ring.room() >= UserChunk) {
        const DWORD asked = static_cast<DWORD>(UserChunk * 4);
        DWORD given = m_proc(m_handle, m_userScratch.data(), asked, m_user);
        if (given > asked)
            given = asked;
        const std::size_t count = given / 4;
        std::array<std::uint32_t, UserChunk> frames;
        for (std::size_t i = 0; i < count; ++i)
            frames[i] = packFrame(m_userScratch[2 * i], m_userScratch[2 * i + 1]);
        m_ring.push(frames.data(), count);
        if (given < asked)
            m_sourceDone.store(true, std::memory_order_relaxed);
    }
}

// Hands up to limit source frames from the ring to dst as float pairs. Returns the count, 0 at
// the end of the source, or -1 when the source is late (nothing yet, more to come).
long Stream::takeFrames(float* dst, long limit)
{
    if (!m_file)
        generate(limit);
    const long count = m_ring.take(dst, limit);
    if (count == 0)
        return m_sourceDone.load(std::memory_order_acquire) && m_ring.readable() == 0 ? 0 : -1;
    return count;
}

long Stream::pullForResampler(void* data, float** frames)
{
    Stream& stream = *static_cast<Stream*>(data);
    *frames = stream.m_pullBuffer.data();
    const long got = stream.takeFrames(stream.m_pullBuffer.data(), stream.m_pullLimit);
    if (got >= 0)
        return got;
    // Late source: keep the converter fed with a little silence rather than ending the stream.
    constexpr long Gap = 16;
    std::fill_n(stream.m_pullBuffer.data(), Gap * 2, 0.0f);
    stream.m_lateSource += Gap;
    return Gap;
}

// Nothing of a silent stream is heard: only its play position moves on, at its rate, for the
// data read back from it. The converter starts afresh when it is heard again.
bool Stream::renderSilently(float* out, long frames, int rate, long& late)
{
    m_resampler.pause();
    std::fill(out, out + 2 * frames, 0.0f);
    const double owed = m_silentCarry + static_cast<double>(frames) * rate / OutputRate;
    long count = static_cast<long>(owed);
    m_silentCarry = owed - static_cast<double>(count);
    while (count > 0) {
        const long got = takeFrames(m_pullBuffer.data(), std::min(count, PullFrames));
        if (got == 0)
            return false;
        if (got < 0) {
            late = outputFramesOf(static_cast<double>(count), rate, frames);
            return true;
        }
        count -= got;
    }
    return true;
}

bool Stream::render(float* out, long frames, long& late)
{
    late = 0;
    const int rate = m_rate.load(std::memory_order_relaxed);
    if (m_volume.load(std::memory_order_relaxed) == 0)
        return renderSilently(out, frames, rate, late);
    long done = 0;
    if (rate == OutputRate) {
        m_resampler.pause();
        while (done < frames) {
            const long got = takeFrames(out + 2 * done, frames - done);
            if (got == 0)
                break;
            if (got < 0) {
                late = frames - done;
                std::fill(out + 2 * done, out + 2 * frames, 0.0f);
                return true;
            }
            done += got;
        }
    } else {
        const double ratio = static_cast<double>(OutputRate) / rate;
        // Small pulls keep the play position close to what is heard, which the scope reads.
        m_pullLimit = std::clamp(static_cast<long>(frames / ratio) + 1, 1L, PullFrames);
        m_lateSource = 0;
        done = std::max(m_resampler.read(ratio, frames, out), 0L);
        late = outputFramesOf(static_cast<double>(m_lateSource), rate, frames);
    }
    if (done < frames) {
        std::fill(out + 2 * done, out + 2 * frames, 0.0f);
        return false;
    }
    return true;
}

float Stream::gain() const
{
    return static_cast<float>(m_volume.load(std::memory_order_relaxed)) / MaximumVolume;
}

}
