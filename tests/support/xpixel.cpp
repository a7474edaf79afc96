// Reads pixels of the X screen, much faster than a screenshot, so a test can catch a state that
// lasts only a moment.
//   xpixel <x> <y>                                   prints the colour as "r,g,b"
//   xpixel --wait <seconds> [--stop <pid>] <x> <y> <r,g,b> [...]
//       succeeds as soon as every listed pixel has its colour; fails when the time runs out. With
//       --stop, the process is stopped (SIGSTOP) the moment the colours are seen, so that what it
//       draws next cannot come before a look at the whole screen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
unsigned channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return mask ? static_cast<unsigned>(((pixel >> shift) & mask) * 255 / mask) : 0;
}

// The colour as "r,g,b", or an empty text when the pixel is off the screen.
std::string colourAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const std::string colour = std::to_string(channel(pixel, image->red_mask)) + ","
        + std::to_string(channel(pixel, image->green_mask)) + ","
        + std::to_string(channel(pixel, image->blue_mask));
    XDestroyImage(image);
    return colour;
}

struct Expected {
    int x;
    int y;
    std::string colour;
};

int usage()
{
    std::fprintf(stderr, "usage: xpixel <x> <y> | xpixel --wait <seconds> [--stop <pid>] <x> <y> <r,g,b> [...]\n");
    return 2;
}
}

int main(int argc, char* argv[])
{
    const bool stopping = argc >= 5 && std::string(argv[1]) == "--wait" && std::string(argv[3]) == "--stop";
    const int first = stopping ? 5 : 3;
    const bool waiting = argc >= first + 3 && std::string(argv[1]) == "--wait" && (argc - first) % 3 == 0;
    if (argc != 3 && !waiting)
        return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xpixel: no X display\n");
        return 1;
    }
    int status = 0;
    if (!waiting) {
        const std::string colour = colourAt(display, std::atoi(argv[1]), std::atoi(argv[2]));
        std::printf("%s\n", colour.c_str());
        status = colour.empty();
    } else {
        std::vector<Expected> expected;
        for (int i = first; i < argc; i += 3)
            expected.push_back({ std::atoi(argv[i]), std::atoi(argv[i + 1]), argv[i + 2] });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
        for (;;) {
            bool all = true;
            for (const Expected& e : expected)
                all = all && colourAt(display, e.x, e.y) == e.colour;
            if (all) {
                if (stopping && kill(static_cast<pid_t>(std::atol(argv[4])), SIGSTOP) != 0)
                    status = 1;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                status = 1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    XCloseDisplay(display);
    return status;
}
