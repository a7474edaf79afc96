#pragma once

#include "contained/FrameQueue.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

namespace contained {

// Takes pictures of a nested display's whole screen on a steady clock, on a thread of its own,
// and writes them on another as raw frames (32 bits a pixel, blue, green, red, unused) of a fixed
// size to a descriptor, for the encoder to read and time as they arrive. A picture is written only
// while the encoder keeps up, so that it arrives on the tick it was taken on: a busy machine
// leaves ticks without a picture, never one timed late. A smaller screen
// (letterfield's 800x600) sits 1:1 in the middle of the frame on black. The cursor the nested
// server draws itself is drawn in, as the user's window shows it: the server leaves it out of the
// pictures it gives.
class ScreenGrabber {
public:
    ScreenGrabber(QSize frameSize, int framesPerSecond);
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;
    ~ScreenGrabber();

    // Starts taking pictures of `display` into `output`, which the grabber now owns; the first is
    // taken at once. False when the display cannot be opened.
    bool Start(const QString& display, int output);
    // When the clock's first tick was, in microseconds since the epoch (the clock FFmpeg times
    // its inputs by).
    std::int64_t StartedAt() const { return m_startedAt; }
    // Takes no more pictures, writes the last while the reader reads it, then closes the
    // descriptor: the reader sees the end of its input.
    void Stop();

private:
    void grab(void* display);
    void write();

    QSize m_frameSize;
    int m_framesPerSecond { 30 };
    int m_output { -1 };
    FrameQueue m_queue;
    std::int64_t m_startedAt { 0 };
    std::int64_t m_startedMonotonic { 0 };
    std::thread m_grabThread;
    std::thread m_writeThread;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_writerEnded { false };
    // Once stopping, until when the writer still writes what waits (monotonic nanoseconds).
    std::atomic<std::int64_t> m_drainUntil { INT64_MAX };
};

}
