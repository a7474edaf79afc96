#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audioengine {

class Stream;

// The engine's own thread that decodes the playing file streams ahead of the device: it goes
// round them while any is behind, and otherwise waits to be woken, ten milliseconds at most.
class DecoderThread {
public:
    // Gives the playing file streams at the moment it is called.
    using PlayingFiles = std::function<void(std::vector<std::shared_ptr<Stream>>& streams)>;

    explicit DecoderThread(PlayingFiles playingFiles);
    // Returns once the thread has ended.
    ~DecoderThread();
    DecoderThread(const DecoderThread&) = delete;
    DecoderThread& operator=(const DecoderThread&) = delete;

    void wake();

private:
    void run();

    PlayingFiles m_playingFiles;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
    bool m_quit = false;
    std::thread m_thread; // last: it starts once the rest is ready
};

}
