#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

namespace contained {

// The picture of a display's whole screen, through shared memory: the server copies it once, into
// memory the reader reads, instead of sending it down the connection. Remade when the screen
// changes size.
class SharedPicture {
public:
    explicit SharedPicture(Display* display);
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;
    ~SharedPicture();

    // The screen's top left corner of that size as it is now; nullptr when it cannot be read.
    XImage* Take(Window root, int width, int height);
    // The memory a picture of that size is taken into (its rows one after another, 4 bytes a
    // pixel), made now if it is not there yet; nullptr when it cannot be made.
    std::uint8_t* Memory(int width, int height);

private:
    bool make(int width, int height);
    void release();

    Display* m_display;
    XShmSegmentInfo m_segment {};
    XImage* m_image { nullptr };
};

}
