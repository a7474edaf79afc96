#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace contained {

// The pictures taken on the grabber's clock, waiting for the writer, in a few buffers of a frame's
// size that the grabber owns (the server's picture lands in them straight), each with the time it
// was taken. While every buffer is taken (the writer behind), no new
// picture is taken: a tick of the clock goes without one rather than wait.
class FrameQueue {
public:
    // A picture to write, and when it was taken.
    struct Due {
        const std::uint8_t* bytes { nullptr };
        std::int64_t takenAt { 0 };
    };

    // At least two buffers, which stay the caller's and outlive the queue.
    explicit FrameQueue(std::vector<std::uint8_t*> buffers);
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // The grabber's side. A buffer to take the next picture into, holding whatever it held last;
    // nullptr while every buffer waits for the writer.
    std::uint8_t* Blank();
    // The picture taken into the last Blank() waits for the writer.
    void Push(std::int64_t takenAt);
    // No more pictures: the writer gets those waiting, then none.
    void Close();

    // The writer's side. The oldest picture waiting, once there is one; nothing once closed and
    // empty. Its buffer stays the writer's until Written().
    std::optional<Due> Next();
    void Written();

private:
    struct Entry {
        int buffer { 0 };
        std::int64_t takenAt { 0 };
    };

    bool inUse(int buffer) const;

    std::vector<std::uint8_t*> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_waiting;
    int m_blank { -1 };
    int m_writing { -1 };
    bool m_closed { false };
};

}
