#pragma once

#include "audioengine/AudioEngine.h"
#include "audioengine/FileSource.h"
#include "audioengine/Resampler.h"
#include "audioengine/SampleRing.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace audioengine {

// One stream of the engine: its source (a file decoded ahead on the decoder thread, or a user
// procedure called on the device's thread), its attributes and the ring between the two.
class Stream {
public:
    explicit Stream(std::unique_ptr<FileSource> file);
    Stream(StreamProcedure* proc, DWORD user, int rate);

    // False when the stream could not be made whole (its rate converter is missing).
    bool ready() const { return m_resampler.valid(); }
    StreamHandle handle() const { return m_handle; }
    void setHandle(StreamHandle handle) { m_handle = handle; }
    bool isFile() const { return m_file != nullptr; }
    bool playing() const { return m_state.load(std::memory_order_acquire) == Playing; }

    // The user-interface thread's calls, under the engine's lock.
    void setRate(int rate) { m_rate.store(playableRate(rate)); }
    void setVolume(int volume);
    // Plays the stream, from its beginning again if it has ended; false when its file can no
    // longer be read.
    bool play(bool loop);
    // Copies up to count frames from the play position without consuming them; returns how many.
    std::size_t copyData(unsigned char* bytes, std::size_t count) const { return m_ring.copy(bytes, count); }

    // The decoder thread's call: decodes a file stream's next frames. Returns whether it is still
    // behind: more frames to come and room for them.
    bool decodeAhead();

    // The device thread's call (no file access, no allocation, no waiting): renders frames
    // output frames into out (float pairs, sample units), before the volume. Returns false
    // when the stream ended during them (the rest of out is then silence), and receives in late
    // how many of the frames lack the stream's sound because its source was not ready in time.
    bool render(float* out, long frames, long& late);
    // The gain to mix the rendered frames with, 0 for a silent stream.
    float gain() const;
    void end() { m_state.store(Ended, std::memory_order_release); }

private:
    enum State { Idle, Playing, Ended };
    static constexpr int MaximumVolume = 100;

    Stream(std::size_t ringFrames, std::size_t reserve);
    void decodeAheadLocked(int chunks);
    long takeFrames(float* dst, long limit);
    void generate(long limit);
    static long pullForResampler(void* stream, float** frames);
    bool renderSilently(float* out, long frames, int rate, long& late);

    StreamHandle m_handle = 0;

    // File source: touched by the decoder thread and the user-interface thread, under m_source.
    std::mutex m_source;
    std::unique_ptr<FileSource> m_file;

    // User source: called on the device's thread only.
    StreamProcedure* m_proc = nullptr;
    DWORD m_user = 0;
    std::vector<std::int16_t> m_userScratch;

    // Shared attributes.
    std::atomic<int> m_rate { OutputRate };
    std::atomic<int> m_volume { MaximumVolume };
    std::atomic<bool> m_loop { false };
    std::atomic<int> m_state { Idle };
    std::atomic<bool> m_sourceDone { false }; // no more frames will enter the ring

    SampleRing m_ring;

    // Device thread only.
    Resampler m_resampler;
    long m_pullLimit;
    std::vector<float> m_pullBuffer;
    double m_silentCarry = 0.0; // the fraction of a source frame a silent stream owes
    long m_lateSource = 0;      // source frames of silence the converter got in this render
};

}
