#include "contained/recording/ScreenGrabber.h"

#include "contained/recording/SharedPicture.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace contained {

namespace {

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;

std::int64_t monotonicNow()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * NanosecondsPerSecond + now.tv_nsec;
}

void sleepUntil(std::int64_t when)
{
    const timespec at { static_cast<time_t>(when / NanosecondsPerSecond), static_cast<long>(when % NanosecondsPerSecond) };
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) { }
}

constexpr int WriteWaitMs = 100;
// How long the encoder may take to read the pictures still waiting as the grabber stops.
constexpr std::int64_t DrainNs = 2 * NanosecondsPerSecond;
// Pictures waiting for the writer: enough to ride over the encoder's pauses, few enough to keep
// memory low (3 MB each).
constexpr int QueuedPictures = 4;

std::int64_t realtimeMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1'000'000 + now.tv_nsec / 1000;
}

// Writes all of it; false once the reader has gone, or once `until` has passed while the reader
// does not read (the reader then drops the piece of a picture it has).
bool writeAll(int output, const std::uint8_t* bytes, std::size_t length, const std::atomic<std::int64_t>& until)
{
    while (length > 0) {
        const ssize_t written = write(output, bytes, length);
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (monotonicNow() >= until)
                return false;
            pollfd writable { output, POLLOUT, 0 };
            poll(&writable, 1, WriteWaitMs);
            continue;
        }
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The nested server may go away under the grabber (it is ended from outside): its connection is
// then marked lost, and the grabber stops, where Xlib would end the whole runner.
void connectionLost(Display*, void* lost)
{
    *static_cast<bool*>(lost) = true;
}

// The grabber's connection, whose errors are its own: a picture asked for just as the screen
// changes size is refused, and taken again at the next tick. Other connections' errors go to the
// handler that was there before.
std::atomic<Display*> grabbing { nullptr };
XErrorHandler previousHandler = nullptr;

int errorHandler(Display* display, XErrorEvent* error)
{
    if (display == grabbing.load())
        return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

// Puts the screen's picture in the middle of the frame, black around it when it is smaller.
void placeScreen(const XImage& picture, std::uint8_t* frame, int frameWidth, int frameHeight)
{
    const int width = std::min(picture.width, frameWidth);
    const int height = std::min(picture.height, frameHeight);
    const int left = (frameWidth - width) / 2;
    const int top = (frameHeight - height) / 2;
    if (width != frameWidth || height != frameHeight)
        std::fill(frame, frame + static_cast<std::ptrdiff_t>(frameWidth) * frameHeight * 4, 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame[(static_cast<std::size_t>(top + y) * static_cast<std::size_t>(frameWidth) + static_cast<std::size_t>(left)) * 4],
            picture.data + static_cast<std::ptrdiff_t>(y) * picture.bytes_per_line, static_cast<std::size_t>(width) * 4);
}

// Draws the cursor over the frame, its picture blended by its own transparency (premultiplied,
// as the server gives it).
void drawCursor(const XFixesCursorImage& cursor, int screenLeft, int screenTop, std::uint8_t* frame, int frameWidth, int frameHeight)
{
    for (int row = 0; row < cursor.height; ++row) {
        const int y = screenTop + cursor.y - cursor.yhot + row;
        if (y < 0 || y >= frameHeight)
            continue;
        for (int column = 0; column < cursor.width; ++column) {
            const int x = screenLeft + cursor.x - cursor.xhot + column;
            if (x < 0 || x >= frameWidth)
                continue;
            const auto argb = static_cast<std::uint32_t>(cursor.pixels[row * cursor.width + column]);
            const std::uint32_t alpha = argb >> 24;
            if (alpha == 0)
                continue;
            std::uint8_t* pixel = &frame[(static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) + static_cast<std::size_t>(x)) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                const std::uint32_t source = (argb >> (8 * channel)) & 0xff;
                pixel[channel] = static_cast<std::uint8_t>(source + (pixel[channel] * (255 - alpha) + 127) / 255);
            }
        }
    }
}

}

ScreenGrabber::ScreenGrabber(QSize frameSize, int framesPerSecond)
    : m_frameSize(frameSize)
    , m_framesPerSecond(framesPerSecond)
    , m_stream(frameSize)
{
}

ScreenGrabber::~ScreenGrabber()
{
    Stop();
}

bool ScreenGrabber::Start(const QString& display, int output)
{
    m_output = output;
    fcntl(m_output, F_SETFL, fcntl(m_output, F_GETFL) | O_NONBLOCK);
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    int event = 0;
    int error = 0;
    bool usable = connection && XShmQueryExtension(connection) && XFixesQueryExtension(connection, &event, &error);
    std::vector<std::uint8_t*> buffers;
    for (int frame = 0; usable && frame < QueuedPictures; ++frame) {
        m_frames.push_back(std::make_unique<SharedPicture>(connection));
        buffers.push_back(m_frames.back()->Memory(m_frameSize.width(), m_frameSize.height()));
        usable = buffers.back() != nullptr;
    }
    if (!usable) {
        m_frames.clear();
        if (connection)
            XCloseDisplay(connection);
        close(m_output);
        m_output = -1;
        return false;
    }
    m_queue.emplace(std::move(buffers));
    m_startedMonotonic = monotonicNow();
    m_startedAt = realtimeMicroseconds();
    m_writeThread = std::thread([this] { write(); });
    m_grabThread = std::thread([this, connection] { grab(connection); });
    return true;
}

void ScreenGrabber::Stop()
{
    m_drainUntil = std::min(m_drainUntil.load(), monotonicNow() + DrainNs);
    m_stopping = true;
    // The grabber ends the writer, before it lets go of the frames' memory.
    if (m_grabThread.joinable())
        m_grabThread.join();
    if (m_output >= 0)
        close(m_output);
    m_output = -1;
}

std::vector<QSize> ScreenGrabber::ScreenSizes() const
{
    const std::lock_guard lock(m_sizesLock);
    return m_screenSizes;
}

void ScreenGrabber::noteSize(QSize size)
{
    const std::lock_guard lock(m_sizesLock);
    if (std::find(m_screenSizes.begin(), m_screenSizes.end(), size) == m_screenSizes.end())
        m_screenSizes.push_back(size);
}

void ScreenGrabber::write()
{
    // A reader gone makes writes fail here, instead of ending the runner by SIGPIPE.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const std::size_t frameBytes = static_cast<std::size_t>(m_frameSize.width()) * static_cast<std::size_t>(m_frameSize.height()) * 4;
    const QByteArray header = m_stream.Header();
    m_writerEnded = !writeAll(m_output, reinterpret_cast<const std::uint8_t*>(header.constData()), static_cast<std::size_t>(header.size()), m_drainUntil);
    std::int64_t lastTime = -1;
    while (const std::optional<FrameQueue::Due> due = m_queue->Next()) {
        // Each picture with the time it was taken, however long it waited.
        const std::int64_t time = std::max(lastTime + 1, (due->takenAt - m_startedMonotonic) / 1000 + m_pictureDelay.load());
        lastTime = time;
        const QByteArray pictureHeader = m_stream.PictureHeader(static_cast<std::uint64_t>(time));
        if (!m_writerEnded)
            m_writerEnded = !writeAll(m_output, reinterpret_cast<const std::uint8_t*>(pictureHeader.constData()), static_cast<std::size_t>(pictureHeader.size()), m_drainUntil)
                || !writeAll(m_output, due->bytes, frameBytes, m_drainUntil);
        m_queue->Written();
    }
}

SharedPicture& ScreenGrabber::frameHolding(const std::uint8_t* bytes) const
{
    return **std::find_if(m_frames.begin(), m_frames.end(),
        [this, bytes](const std::unique_ptr<SharedPicture>& frame) { return frame->Memory(m_frameSize.width(), m_frameSize.height()) == bytes; });
}

void ScreenGrabber::grab(void* opened)
{
    auto* display = static_cast<Display*>(opened);
    const Window root = DefaultRootWindow(display);
    const int frameWidth = m_frameSize.width();
    const int frameHeight = m_frameSize.height();
    bool lost = false;
    XSetIOErrorExitHandler(display, connectionLost, &lost);
    grabbing = display;
    previousHandler = XSetErrorHandler(errorHandler);
    {
        SharedPicture picture(display);
        const std::int64_t period = NanosecondsPerSecond / m_framesPerSecond;
        bool taken = false;
        std::int64_t tick = 0;
        while (!m_stopping && !m_writerEnded) {
            sleepUntil(m_startedMonotonic + tick * period);
            if (m_stopping)
                break;
            // A tick gone by while the grabber could not run is not made up for.
            const std::int64_t takenAt = monotonicNow();
            tick = (takenAt - m_startedMonotonic) / period + 1;
            // The writer behind by all the buffers: the last picture stands for this tick.
            std::uint8_t* frame = m_queue->Blank();
            if (!frame)
                continue;
            XWindowAttributes screen {};
            const bool measured = XGetWindowAttributes(display, root, &screen);
            // A screen that fills the frame is taken straight into it; a smaller one beside it,
            // then placed in the middle.
            const bool fills = screen.width >= frameWidth && screen.height >= frameHeight;
            XImage* shot = !measured ? nullptr
                : fills                  ? frameHolding(frame).Take(root, frameWidth, frameHeight)
                                         : picture.Take(root, screen.width, screen.height);
            if (lost)
                break;
            // Refused as the size changed: the last picture stands for this tick (the frame,
            // not pushed, is taken again at the next).
            if (!shot && taken)
                continue;
            if (shot) {
                if (!fills)
                    placeScreen(*shot, frame, frameWidth, frameHeight);
                noteSize(QSize(screen.width, screen.height));
            }
            if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
                drawCursor(*cursor, (frameWidth - std::min(screen.width, frameWidth)) / 2,
                    (frameHeight - std::min(screen.height, frameHeight)) / 2, frame, frameWidth, frameHeight);
                XFree(cursor);
            }
            if (lost)
                break;
            m_queue->Push(takenAt);
            taken = true;
        }
    }
    m_queue->Close();
    if (m_writeThread.joinable())
        m_writeThread.join();
    m_frames.clear();
    XCloseDisplay(display);
    // Someone else's handler, put in meanwhile, stays.
    const XErrorHandler current = XSetErrorHandler(previousHandler);
    if (current != errorHandler)
        XSetErrorHandler(current);
    grabbing = nullptr;
}

}
