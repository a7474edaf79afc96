#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace audioengine {

class Mixer;

// The mix written to a Unix stream socket, as a sound card would take it: raw 16-bit signed
// stereo at 44100 Hz, 10 ms at a time, on a thread of its own. The reader clocks it: each write
// waits until the reader has taken enough of the last ones, and the socket's small send buffer
// bounds how far the mix runs ahead of what is heard. A reader that goes leaves the mix running
// at its own pace, heard by nobody. Opened paused, as the SDL output is.
class SocketOutput {
public:
    SocketOutput() = default;
    ~SocketOutput() { close(); }
    SocketOutput(const SocketOutput&) = delete;
    SocketOutput& operator=(const SocketOutput&) = delete;

    // Connects to the socket at `path`; false when nothing listens there.
    bool open(const char* path, Mixer& mixer);
    bool start();
    void stop();
    // Returns once the thread has ended and the socket is closed.
    void close();
    // Waits until a mix that was running when called has returned.
    void waitForCallback();

private:
    enum class State { Paused, Playing, Closing };

    void run();
    // Sends the whole block unless the reader has gone; false once it has.
    bool send(const std::int16_t* block, std::size_t bytes);

    int m_socket { -1 };
    Mixer* m_mixer { nullptr };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state { State::Paused };
    std::thread m_thread;
    std::atomic<std::uint64_t> m_mixEpoch { 0 }; // odd while the mixer runs
};

}
