#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace contained {

// The pictures taken on the grabber's clock, waiting for the writer, in a few buffers of a frame's
// size. Each picture stands for a number of ticks of the clock: the writer writes it that many
// times, so that the count of frames written is the count of ticks and the encoder may time them
// by their count. When the writer falls behind by all the buffers, or a tick could not be taken,
// the latest picture stands for the ticks that follow.
class FrameQueue {
public:
    // A picture to write, and how many times.
    struct Due {
        const std::uint8_t* bytes { nullptr };
        long long times { 0 };
    };

    FrameQueue(std::size_t frameBytes, int buffers);
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // The grabber's side. A buffer to take the next picture into, holding whatever it held last;
    // nullptr while every buffer waits for the writer.
    std::uint8_t* Blank();
    // The picture taken into the last Blank() stands for `ticks`.
    void Push(long long ticks);
    // The latest picture stands for `ticks` more; nothing when there has been none.
    void Repeat(long long ticks);
    // No more pictures: the writer gets those waiting, then none.
    void Close();

    // The writer's side. The oldest picture waiting, once there is one; nothing once closed and
    // empty. Its buffer stays the writer's until Written().
    std::optional<Due> Next();
    void Written();

private:
    struct Entry {
        int buffer { 0 };
        long long times { 0 };
    };

    bool inUse(int buffer) const;

    std::vector<std::vector<std::uint8_t>> m_buffers;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Entry> m_waiting;
    int m_blank { -1 };
    int m_latest { -1 };
    int m_writing { -1 };
    bool m_closed { false };
};

}
