/*
 * Draws a message box with bare Xlib and runs an event loop of its own until the box is closed.
 * ReportMessage prints the lines, then opens the window only if ToolkitPaints rejects the screen's
 * depth. ShowPlainMessage loads the first font the server has, then converts, wraps and measures
 * the lines, because the window's size is derived from them. The properties are set before the
 * window is mapped, drawing answers Expose events, and the X resources are released after the
 * loop.
 */
#include "platform/PlainMessage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace platform {

bool ToolkitPaints(int bitsPerPixel)
{
    return bitsPerPixel >= 15;
}

namespace {
constexpr int Margin = 20;
constexpr int LineGap = 4;
// Limits the text alone; the margins come on top, so wrapped lines give a window of at most 560 +
// 2 * 20 = 600 pixels unless a single word is wider.
constexpr int WrapWidth = 560;
constexpr int MinimumWidth = 240;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;

// The fonts tried, best first; "fixed" is built into every X server.
const char* const FontNames[] = {
    "-*-helvetica-medium-r-normal--17-*-*-*-p-*-iso8859-1",
    "-*-*-medium-r-normal--17-*-*-*-p-*-iso8859-1",
    "-*-*-medium-r-*--*-120-*-*-*-*-iso8859-1",
    "fixed",
};

// The typographic apostrophe does not exist in Latin-1 and would be lost in the conversion. The
// no-break space does exist there, but becomes a plain space, so wrap may cut at it.
std::string latin1(const std::string& utf8)
{
    QString text = QString::fromStdString(utf8);
    text.replace(QChar(0x2019), QLatin1Char('\''));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.toLatin1().toStdString();
}

// One wrapped piece with its colour already resolved, so that redrawing needs no colour lookup.
struct DrawnLine {
    std::string Text; // Latin-1
    unsigned long Pixel = 0;
};

int textWidth(XFontStruct* font, const std::string& text)
{
    return XTextWidth(font, text.data(), static_cast<int>(text.size()));
}

// Cuts a line at spaces so that no piece is wider than the wrap width (a single long word stays).
std::vector<std::string> wrap(XFontStruct* font, const std::string& text)
{
    std::vector<std::string> pieces;
    std::string current;
    std::size_t start = 0;
    // The <= lets an empty text pass once and yield one empty piece, which keeps a blank line in
    // the message.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string tried = current.empty() ? word : current + ' ' + word;
        // With current 500 pixels wide and the next word bringing it to 580, the 500 are pushed
        // and the word starts the next piece. The test for an empty current keeps an overlong
        // first word from pushing an empty piece before it.
        if (!current.empty() && textWidth(font, tried) > WrapWidth) {
            pieces.push_back(current);
            current = word;
        } else {
            current = tried;
        }
        start = end + 1;
    }
    pieces.push_back(current);
    return pieces;
}

// Turns 0xRRGGBB values into pixel values of the screen's default colour map, asking the server
// once per colour and remembering the answer. It borrows the display, which must stay open while
// pixel() is used.
class Colours {
public:
    Colours(Display* display, int screen)
        : m_display(display)
        , m_screen(screen)
    {
    }

    unsigned long pixel(std::uint32_t rgb)
    {
        if (const auto found = m_pixels.find(rgb); found != m_pixels.end())
            return found->second;
        XColor colour {};
        // X channels have 16 bits; multiplying by 257 repeats the byte, so 0xC0 becomes 0xC0C0 and
        // 0xFF becomes the full 0xFFFF.
        colour.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
        colour.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
        colour.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
        colour.flags = DoRed | DoGreen | DoBlue;
        unsigned long result = 0;
        if (XAllocColor(m_display, DefaultColormap(m_display, m_screen), &colour)) {
            result = colour.pixel;
        } else {
            // A full colour map: black or white, whichever is nearer.
            const unsigned brightness = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
            // The threshold is 384 of a possible 765: 0xC0C0C0 sums to 576 and becomes white,
            // 0xFF0000 sums to 255 and becomes black.
            result = brightness >= 3 * 128 ? WhitePixel(m_display, m_screen) : BlackPixel(m_display, m_screen);
        }
        m_pixels[rgb] = result;
        return result;
    }

private:
    Display* m_display;
    int m_screen;
    std::map<std::uint32_t, unsigned long> m_pixels;
};

void setUtf8Property(Display* display, Window window, const char* name, const std::string& value)
{
    XChangeProperty(display, window, XInternAtom(display, name, False),
        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()));
}

void setAtomProperty(Display* display, Window window, const char* name, std::vector<const char*> values)
{
    std::vector<Atom> atoms;
    for (const char* value : values)
        atoms.push_back(XInternAtom(display, value, False));
    // Format 32 data is passed to Xlib as an array of longs, which is what Atom is, so the vector
    // can be handed over as it stands.
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The names the toolkit gives its own windows: the program's file name and the application's name.
std::pair<std::string, std::string> windowClass()
{
    // These stand in when there is no application object or its names are empty.
    std::string instance = "message";
    std::string className = "Message";
    if (QCoreApplication::instance()) {
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (!program.isEmpty())
            instance = program.toStdString();
        if (!QCoreApplication::applicationName().isEmpty())
            className = QCoreApplication::applicationName().toStdString();
    }
    return { instance, className };
}
}

bool ShowPlainMessage(const PlainMessage& message)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);

    XFontStruct* font = nullptr;
    for (const char* name : FontNames) {
        if ((font = XLoadQueryFont(display, name)))
            break;
    }
    if (!font) {
        XCloseDisplay(display);
        return false;
    }

    Colours colours(display, screen);
    std::vector<DrawnLine> lines;
    int textWidthMax = 0;
    for (const PlainMessageLine& line : message.Lines) {
        const unsigned long pixel = colours.pixel(line.Colour);
        for (const std::string& piece : wrap(font, latin1(line.Text))) {
            lines.push_back({ piece, pixel });
            textWidthMax = std::max(textWidthMax, textWidth(font, piece));
        }
    }
    const int lineHeight = font->ascent + font->descent + LineGap;
    // A widest piece of 300 pixels gives 340; one of 100 would give 140 and is raised to 240,
    // which also leaves room for the button.
    const int width = std::max(MinimumWidth, textWidthMax + 2 * Margin);
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    // Three lines of height 20 give 20 + 60 + 20 + 26 + 20 = 146 with the button and 20 + 60 + 20
    // = 100 without it.
    const int height = Margin + textHeight + (message.OkButton ? Margin + ButtonHeight : 0) + Margin;
    const int left = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int top = std::max(0, (DisplayHeight(display, screen) - height) / 2);
    const XRectangle button { static_cast<short>((width - ButtonWidth) / 2),
        static_cast<short>(Margin + textHeight + Margin), ButtonWidth, ButtonHeight };

    const unsigned long background = colours.pixel(message.Background);
    const unsigned long black = colours.pixel(0x000000);
    const unsigned long buttonFace = colours.pixel(0xC0C0C0);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), left, top,
        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, black, background);
    // Selected before the window is mapped, or the first Expose could be missed and the window
    // stay blank.
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);

    // The caption exactly as given, in both the old and the new property.
    XStoreName(display, window, latin1(message.Title).c_str());
    setUtf8Property(display, window, "_NET_WM_NAME", message.Title);
    // XClassHint wants writable char pointers, so the strings are kept in locals that outlive the
    // XSetClassHint call.
    auto [instance, className] = windowClass();
    XClassHint classHint { instance.data(), className.data() };
    XSetClassHint(display, window, &classHint);
    // Held in a long because Xlib reads format 32 items as longs; a pid_t would be too short where
    // the two differ in size.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

    // A dialog of one size: no resizing, no minimise or maximise button, a close box.
    XSizeHints* size = XAllocSizeHints();
    // Equal minimum and maximum sizes are what tells the window manager not to offer resizing.
    size->flags = PPosition | USPosition | PMinSize | PMaxSize;
    size->x = left;
    size->y = top;
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    // All five fields are as wide as a long, to match the format 32 and the count of 5 passed
    // below.
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } motif { 1 | 2, 4 | 32, 2 | 8 | 16, 0, 0 }; // functions: move, close; decorations: border, title, menu
    const Atom motifAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motifAtom, motifAtom, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&motif), 5);
    setAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_DIALOG" });
    // Above full-screen windows the program may already show.
    setAtomProperty(display, window, "_NET_WM_STATE", { "_NET_WM_STATE_ABOVE" });
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    // Asks the window manager for the keyboard focus, without which the closing keys might not
    // arrive.
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display, window, hints);
    XFree(hints);
    // With this protocol set, the close box sends a ClientMessage to the loop below. Without it a
    // window manager usually cuts the client's connection, upon which Xlib ends the program.
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetFont(display, gc, font->fid);
    const auto draw = [&] {
        XClearWindow(display, window);
        // XDrawString places text by its baseline, so the first line starts one ascent below the
        // margin.
        int y = Margin + font->ascent;
        for (const DrawnLine& line : lines) {
            XSetForeground(display, gc, line.Pixel);
            XDrawString(display, window, gc, Margin, y, line.Text.data(), static_cast<int>(line.Text.size()));
            y += lineHeight;
        }
        if (message.OkButton) {
            XSetForeground(display, gc, buttonFace);
            XFillRectangle(display, window, gc, button.x, button.y, button.width, button.height);
            XSetForeground(display, gc, black);
            // X draws an outline one pixel wider and higher than the size given, hence the - 1 to
            // stay on the filled face.
            XDrawRectangle(display, window, gc, button.x, button.y, button.width - 1, button.height - 1);
            const std::string ok = "OK";
            // Centres the text by its baseline: with ascent 14 and descent 4 it lies (26 + 14 - 4)
            // / 2 = 18 below the button's top, leaving 4 pixels above and below.
            XDrawString(display, window, gc, button.x + (button.width - textWidth(font, ok)) / 2,
                button.y + (button.height + font->ascent - font->descent) / 2, ok.data(),
                static_cast<int>(ok.size()));
        }
        XFlush(display);
    };

    XMapRaised(display, window);
    bool open = true;
    bool destroyed = false;
    while (open) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            // count tells how many Expose events of the same series follow; drawing at the last
            // one repaints the whole window once.
            if (event.xexpose.count == 0)
                draw();
            break;
        case KeyPress: {
            // Index 0 gives the key's unshifted symbol, so Shift or Caps Lock makes no difference.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                open = false;
            break;
        }
        case ButtonPress:
            // Any mouse button counts, and the press alone closes the box. Without the OK button,
            // clicks do nothing.
            if (message.OkButton && event.xbutton.x >= button.x && event.xbutton.x < button.x + button.width
                && event.xbutton.y >= button.y && event.xbutton.y < button.y + button.height)
                open = false;
            break;
        case DestroyNotify:
            // Destroyed from outside, as by a window manager's "kill".
            destroyed = event.xdestroywindow.window == window;
            open = !destroyed;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow)
                open = false;
            break;
        default:
            break;
        }
    }

    XFreeGC(display, gc);
    // Destroying a window that is already gone would raise a BadWindow error, and Xlib's default
    // handler ends the program on it.
    if (!destroyed)
        XDestroyWindow(display, window);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return true;
}

bool ReportMessage(const char* program, const PlainMessage& message)
{
    // Printed first, so the text is left on standard error even when no window can be opened.
    for (const PlainMessageLine& line : message.Lines)
        std::fprintf(stderr, "%s : %s\n", program, line.Text.c_str());
    std::fflush(stderr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // primaryScreen() is null without a screen to ask, and no plain window is tried then.
    if (!screen || ToolkitPaints(screen->depth()))
        return false;
    return ShowPlainMessage(message);
}

}
