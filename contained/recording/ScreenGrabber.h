#pragma once

#include "contained/recording/FrameQueue.h"
#include "contained/recording/PictureStream.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace contained {

class SharedPicture;

// Takes pictures of a nested display's whole screen on a steady clock, on a thread of its own,
// and writes them on another, each with the time it was taken, as raw frames of a fixed size in a
// stream the encoder reads from a descriptor (PictureStream). While the encoder is behind by all
// the pictures waiting, ticks go without a picture: a gap, never a picture timed late. A smaller
// screen (letterfield's 800x600) sits 1:1 in the middle of the frame on black. The cursor the
// nested server draws itself is drawn in, as the user's window shows it: the server leaves it out
// of the pictures it gives. The frames waiting are in memory shared with the server, which puts a
// screen of the frame's size straight into one, and they are written to the stream from there.
class ScreenGrabber {
public:
    ScreenGrabber(QSize frameSize, int framesPerSecond);
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;
    ~ScreenGrabber();

    // Starts taking pictures of `display` into `output`, which the grabber now owns (and has
    // closed, when it fails); the first is taken at once. False when the display cannot be opened.
    bool Start(const QString& display, int output);
    // When the clock's first tick was, in microseconds since the epoch (the clock FFmpeg times
    // the sound by); the pictures' times count from it.
    std::int64_t StartedAt() const { return m_startedAt; }
    // Times the pictures taken from now on that much later (microseconds), to meet a sound that
    // is recorded that late; a picture never goes before the one written last.
    void DelayPictures(std::int64_t microseconds) { m_pictureDelay = microseconds; }
    // Takes no more pictures, writes those waiting while the reader reads them, then closes the
    // descriptor: the reader sees the end of its input.
    void Stop();
    // The sizes the screen had while it was taken, each once, in the order they came.
    std::vector<QSize> ScreenSizes() const;

private:
    void noteSize(QSize size);
    // The frame whose memory that is: one the queue gave.
    SharedPicture& frameHolding(const std::uint8_t* bytes) const;
    void grab(void* display);
    void write();

    QSize m_frameSize;
    int m_framesPerSecond { 30 };
    int m_output { -1 };
    PictureStream m_stream;
    // The frames' shared memory, on the grabber's connection: made as it starts, let go once the
    // writer is done with them.
    std::vector<std::unique_ptr<SharedPicture>> m_frames;
    std::optional<FrameQueue> m_queue;
    std::int64_t m_startedAt { 0 };
    std::int64_t m_startedMonotonic { 0 };
    std::thread m_grabThread;
    std::thread m_writeThread;
    std::atomic<std::int64_t> m_pictureDelay { 0 };
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_writerEnded { false };
    // Once stopping, until when the writer still writes what waits (monotonic nanoseconds).
    std::atomic<std::int64_t> m_drainUntil { INT64_MAX };
    mutable std::mutex m_sizesLock;
    std::vector<QSize> m_screenSizes;
};

}
