#pragma once

#include <QSize>
#include <QString>

#include <atomic>
#include <thread>

namespace contained {

// Takes pictures of a nested display's whole screen at a steady rate, on a thread of its own, and
// writes each as one raw frame (32 bits a pixel, blue, green, red, unused) of a fixed size to a
// descriptor, for the encoder to read. A smaller screen (letterfield's 800x600) sits 1:1 in the
// middle of the frame on black. The cursor the nested server draws itself is drawn in, as the
// user's window shows it: the server leaves it out of the pictures it gives.
class ScreenGrabber {
public:
    ScreenGrabber(QSize frameSize, int framesPerSecond);
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;
    ~ScreenGrabber();

    // Starts taking pictures of `display` into `output`, which the grabber now owns. False when
    // the display cannot be opened.
    bool Start(const QString& display, int output);
    // Takes no more pictures and closes the descriptor: the reader sees the end of its input. A
    // picture the reader is not reading is left unfinished.
    void Stop();

private:
    void run(void* display);

    QSize m_frameSize;
    int m_framesPerSecond { 30 };
    int m_output { -1 };
    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
};

}
