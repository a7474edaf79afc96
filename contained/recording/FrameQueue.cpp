/*
 * Hands buffers by index between a grabber and a writer, under one mutex. A buffer is free,
 * waiting in the deque, or held by the writer as m_writing; the pictures' bytes are touched
 * outside the lock, which holds only if each side keeps to its calls: Blank then Push, Next then
 * Written.
 */
#include "contained/recording/FrameQueue.h"

#include <algorithm>
#include <utility>

namespace contained {

FrameQueue::FrameQueue(std::vector<std::uint8_t*> buffers)
    : m_buffers(std::move(buffers))
{
}

bool FrameQueue::inUse(int buffer) const
{
    return buffer == m_writing
        || std::any_of(m_waiting.begin(), m_waiting.end(), [buffer](const Entry& entry) { return entry.buffer == buffer; });
}

std::uint8_t* FrameQueue::Blank()
{
    const std::lock_guard lock(m_mutex);
    m_blank = -1;
    for (int buffer = 0; buffer < static_cast<int>(m_buffers.size()); ++buffer) {
        if (!inUse(buffer)) {
            m_blank = buffer;
            return m_buffers[static_cast<std::size_t>(buffer)];
        }
    }
    return nullptr;
}

void FrameQueue::Push(std::int64_t takenAt)
{
    {
        const std::lock_guard lock(m_mutex);
        // Without a blank, or once closed, the picture is dropped.
        if (m_blank < 0 || m_closed)
            return;
        m_waiting.push_back({ m_blank, takenAt });
        m_blank = -1;
    }
    m_changed.notify_all();
}

void FrameQueue::Close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

std::optional<FrameQueue::Due> FrameQueue::Next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed || !m_waiting.empty(); });
    // Empty here means closed; pictures still waiting at the close are handed out first.
    if (m_waiting.empty())
        return std::nullopt;
    const Entry entry = m_waiting.front();
    m_waiting.pop_front();
    m_writing = entry.buffer;
    return Due { m_buffers[static_cast<std::size_t>(entry.buffer)], entry.takenAt };
}

void FrameQueue::Written()
{
    const std::lock_guard lock(m_mutex);
    // Only now can Blank give this buffer out again.
    m_writing = -1;
}

}
