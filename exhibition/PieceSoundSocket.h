#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace exhibition {

// The socket a session's pieces play into (their sound engine's SocketOutput: raw 16-bit signed
// stereo at 44100 Hz), in place of a sound server. A thread of its own clocks it as a sound card
// would: every block (20 ms) it takes a block from each piece that plays (a few at most: Kallo0 starts
// Kallo1), mixes them and hands the block to the listener, if one is set; a piece that is late
// is heard as silence for that much, and one that writes ahead waits, the socket's small buffer
// keeping it close to what is heard.
class PieceSoundSocket {
public:
    // A block of 44100 Hz stereo, interleaved: what the encoder takes at a time. 20 ms rather than
    // 10 halves the packets each page is sent, and what they cost the server, for 10 ms more
    // delay.
    static constexpr int Rate = 44100;
    static constexpr int BlockMilliseconds = 20;
    static constexpr int BlockFrames = Rate * BlockMilliseconds / 1000;
    // Takes each block, on the socket's thread; it must not block.
    using Listener = std::function<void(const std::int16_t* block)>;

    PieceSoundSocket() = default;
    ~PieceSoundSocket();
    PieceSoundSocket(const PieceSoundSocket&) = delete;
    PieceSoundSocket& operator=(const PieceSoundSocket&) = delete;

    // Listens at `path` (reachable by its owner only, given to `uid` and `gid` when run as root)
    // and starts the clock; false when it cannot.
    bool Open(const QString& path, unsigned uid, unsigned gid);
    // Where the blocks go from now on; an empty listener drops them. Once this returns, an earlier
    // listener is called no more.
    void Listen(Listener listener);

private:
    struct Piece {
        int socket { -1 };
        // What came of its next block, frames and a part of one.
        std::vector<std::uint8_t> pending;
    };

    void run();
    void tick(std::vector<std::int16_t>& block);
    void takeNewPieces();

    int m_listening { -1 };
    std::vector<Piece> m_pieces;
    std::mutex m_listenerMutex;
    Listener m_listener;
    std::atomic<bool> m_closing { false };
    std::thread m_thread;
};

}
