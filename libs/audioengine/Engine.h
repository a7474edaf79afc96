#pragma once

#include "audioengine/AudioEngine.h"
#include "audioengine/DecoderThread.h"
#include "audioengine/Mixer.h"
#include "audioengine/OutputDevice.h"

#include <memory>
#include <mutex>
#include <vector>

namespace audioengine {

class Stream;

// The running engine: the output device playing the mixer, the streams under their handles, and
// the thread decoding the file streams ahead.
class Engine {
public:
    // Opens the output (see OutputDevice::open) and starts decoding; null when no output opened.
    static std::unique_ptr<Engine> open(int device);
    // Also runs when a program ends without BASS_Free, so the decoder thread never outlives it.
    ~Engine();

    bool start() { return m_device.start(); }
    void stop() { m_device.stop(); }

    // The stream list's lock: find and the streams' own calls from the user-interface thread
    // are made under it.
    std::mutex& mutex() { return m_mutex; }
    Stream* find(DWORD handle);

    // Gives a made stream its handle and a place in the mix; 0 when it cannot have one.
    StreamHandle add(std::shared_ptr<Stream> stream);
    // Frees a stream once the device thread no longer uses it; false for an unknown handle.
    bool remove(StreamHandle handle);

    // A file stream has begun playing: the decoder has work.
    void wakeDecoder() { m_decoder->wake(); }

private:
    Engine() = default;
    void playingFiles(std::vector<std::shared_ptr<Stream>>& streams);

    OutputDevice m_device;
    Mixer m_mixer;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Stream>> m_streams;
    StreamHandle m_nextHandle = 0x10001;
    std::unique_ptr<DecoderThread> m_decoder;
};

}
