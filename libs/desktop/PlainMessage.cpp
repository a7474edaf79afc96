#include "desktop/PlainMessage.h"

#include "desktop/TerminationSignals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace desktop {

namespace {
constexpr int LeastPaintedBits = 15;
}

bool ToolkitPaints(int bitsPerPixel)
{
    return bitsPerPixel >= LeastPaintedBits;
}

bool ToolkitPaintsOnDisplay()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return !screen || ToolkitPaints(screen->depth());
}

namespace {
constexpr int Margin = 20;
constexpr int LineGap = 4;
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

std::string latin1(const std::string& utf8)
{
    QString text = QString::fromStdString(utf8);
    text.replace(QChar(0x2019), QLatin1Char('\''));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.toLatin1().toStdString();
}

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
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string tried = current.empty() ? word : current + ' ' + word;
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
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// The names the toolkit gives its own windows: the program's file name and the application's name.
std::pair<std::string, std::string> windowClass()
{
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

XFontStruct* loadFont(Display* display)
{
    for (const char* name : FontNames) {
        if (XFontStruct* font = XLoadQueryFont(display, name))
            return font;
    }
    return nullptr;
}

// Where everything goes: the lines cut to the wrap width with their pixels, the window's size and
// place on the screen, and the button's place in the window.
struct Layout {
    std::vector<DrawnLine> Lines;
    int LineHeight = 0;
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    XRectangle Button {};
};

Layout layOut(Display* display, XFontStruct* font, Colours& colours, const PlainMessage& message)
{
    Layout layout;
    int textWidthMax = 0;
    for (const PlainMessageLine& line : message.Lines) {
        const unsigned long pixel = colours.pixel(line.Colour);
        for (const std::string& piece : wrap(font, latin1(line.Text))) {
            layout.Lines.push_back({ piece, pixel });
            textWidthMax = std::max(textWidthMax, textWidth(font, piece));
        }
    }
    layout.LineHeight = font->ascent + font->descent + LineGap;
    layout.Width = std::max(MinimumWidth, textWidthMax + 2 * Margin);
    const int textHeight = static_cast<int>(layout.Lines.size()) * layout.LineHeight;
    layout.Height = Margin + textHeight + (message.OkButton ? Margin + ButtonHeight : 0) + Margin;
    const int screen = DefaultScreen(display);
    layout.Left = std::max(0, (DisplayWidth(display, screen) - layout.Width) / 2);
    layout.Top = std::max(0, (DisplayHeight(display, screen) - layout.Height) / 2);
    layout.Button = { static_cast<short>((layout.Width - ButtonWidth) / 2),
        static_cast<short>(Margin + textHeight + Margin), ButtonWidth, ButtonHeight };
    return layout;
}

Window createWindow(Display* display, const Layout& layout, unsigned long background, unsigned long border)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), layout.Left,
        layout.Top, static_cast<unsigned>(layout.Width), static_cast<unsigned>(layout.Height), 0,
        border, background);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    return window;
}

// The caption exactly as given, in both the old and the new property; the class names the
// toolkit would give; the process.
void nameWindow(Display* display, Window window, const std::string& title)
{
    XStoreName(display, window, latin1(title).c_str());
    setUtf8Property(display, window, "_NET_WM_NAME", title);
    auto [instance, className] = windowClass();
    XClassHint classHint { instance.data(), className.data() };
    XSetClassHint(display, window, &classHint);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// _MOTIF_WM_HINTS, which window managers still read: the functions the frame offers and the
// decorations it draws. Five longs, as the property holds them.
struct MotifHints {
    // Flags: which of the fields below count.
    static constexpr unsigned long FunctionsGiven = 1;
    static constexpr unsigned long DecorationsGiven = 2;
    // Functions.
    static constexpr unsigned long Move = 4;
    static constexpr unsigned long Close = 32;
    // Decorations.
    static constexpr unsigned long Border = 2;
    static constexpr unsigned long Title = 8;
    static constexpr unsigned long Menu = 16;

    unsigned long Flags = 0;
    unsigned long Functions = 0;
    unsigned long Decorations = 0;
    long InputMode = 0;
    unsigned long StatusFlags = 0; // the property's "status", a name Xlib takes for a type
};

void setMotifHints(Display* display, Window window, const MotifHints& hints)
{
    const Atom atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&hints), static_cast<int>(sizeof hints / sizeof(long)));
}

// A dialog of one size: no resizing, no minimise or maximise button, a close box, and above
// full-screen windows the program may already show. Gives the close box's message.
Atom makeDialog(Display* display, Window window, const Layout& layout)
{
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | USPosition | PMinSize | PMaxSize;
    size->x = layout.Left;
    size->y = layout.Top;
    size->min_width = size->max_width = layout.Width;
    size->min_height = size->max_height = layout.Height;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    setMotifHints(display, window,
        { MotifHints::FunctionsGiven | MotifHints::DecorationsGiven, MotifHints::Move | MotifHints::Close,
            MotifHints::Border | MotifHints::Title | MotifHints::Menu });
    setAtomProperty(display, window, "_NET_WM_WINDOW_TYPE", { "_NET_WM_WINDOW_TYPE_DIALOG" });
    setAtomProperty(display, window, "_NET_WM_STATE", { "_NET_WM_STATE_ABOVE" });
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XSetWMHints(display, window, hints);
    XFree(hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    return deleteWindow;
}

// The message on the screen, with what drawing it and hearing from it take.
struct Dialog {
    Display* Connection = nullptr;
    Window Id = 0;
    Atom CloseMessage = 0;
    GC Pen = nullptr;
    XFontStruct* Font = nullptr;
    Layout Places;
    bool OkButton = true;
    unsigned long Black = 0;
    unsigned long ButtonFace = 0;
};

void drawButton(const Dialog& dialog)
{
    Display* display = dialog.Connection;
    const XRectangle& button = dialog.Places.Button;
    XSetForeground(display, dialog.Pen, dialog.ButtonFace);
    XFillRectangle(display, dialog.Id, dialog.Pen, button.x, button.y, button.width, button.height);
    XSetForeground(display, dialog.Pen, dialog.Black);
    XDrawRectangle(display, dialog.Id, dialog.Pen, button.x, button.y, button.width - 1, button.height - 1);
    const std::string ok = "OK";
    XDrawString(display, dialog.Id, dialog.Pen, button.x + (button.width - textWidth(dialog.Font, ok)) / 2,
        button.y + (button.height + dialog.Font->ascent - dialog.Font->descent) / 2, ok.data(),
        static_cast<int>(ok.size()));
}

void draw(const Dialog& dialog)
{
    Display* display = dialog.Connection;
    XClearWindow(display, dialog.Id);
    int y = Margin + dialog.Font->ascent;
    for (const DrawnLine& line : dialog.Places.Lines) {
        XSetForeground(display, dialog.Pen, line.Pixel);
        XDrawString(display, dialog.Id, dialog.Pen, Margin, y, line.Text.data(), static_cast<int>(line.Text.size()));
        y += dialog.Places.LineHeight;
    }
    if (dialog.OkButton)
        drawButton(dialog);
    XFlush(display);
}

bool onButton(const Dialog& dialog, int x, int y)
{
    const XRectangle& button = dialog.Places.Button;
    return dialog.OkButton && x >= button.x && x < button.x + button.width && y >= button.y
        && y < button.y + button.height;
}

// How the wait for the user ended.
enum class WaitEnd {
    Closed,     // by the user
    Destroyed,  // from outside, as by a window manager's "kill": the window is gone already
    Signalled,  // by a termination signal, left for the program's own loop to take
};

// Blocks until an event is queued on the connection, or a termination signal has come: the
// signal's handler only writes to a descriptor, and would not wake a wait on the X connection.
bool awaitEvent(Display* display)
{
    const int signalEnd = TerminationSignalDescriptor();
    while (XPending(display) == 0) {
        pollfd watched[2] = { { ConnectionNumber(display), POLLIN, 0 }, { signalEnd, POLLIN, 0 } };
        if (poll(watched, signalEnd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR)
            return true;
        if (signalEnd >= 0 && (watched[1].revents & POLLIN))
            return false;
    }
    return true;
}

// Draws the message whenever it is uncovered until the user closes it: its close box, the OK
// button, Return, Escape or Space; or until it is destroyed from outside or a termination signal
// comes.
WaitEnd waitUntilClosed(const Dialog& dialog)
{
    for (;;) {
        if (!awaitEvent(dialog.Connection))
            return WaitEnd::Signalled;
        XEvent event;
        XNextEvent(dialog.Connection, &event);
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0)
                draw(dialog);
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                return WaitEnd::Closed;
            break;
        }
        case ButtonPress:
            if (onButton(dialog, event.xbutton.x, event.xbutton.y))
                return WaitEnd::Closed;
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == dialog.Id)
                return WaitEnd::Destroyed;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == dialog.CloseMessage)
                return WaitEnd::Closed;
            break;
        default:
            break;
        }
    }
}
}

bool ShowPlainMessage(const PlainMessage& message)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XFontStruct* font = loadFont(display);
    if (!font) {
        XCloseDisplay(display);
        return false;
    }
    Colours colours(display, DefaultScreen(display));
    Dialog dialog;
    dialog.Connection = display;
    dialog.Font = font;
    dialog.OkButton = message.OkButton;
    dialog.Places = layOut(display, font, colours, message);
    const unsigned long background = colours.pixel(message.Background);
    dialog.Black = colours.pixel(0x000000);
    dialog.ButtonFace = colours.pixel(0xC0C0C0);
    dialog.Id = createWindow(display, dialog.Places, background, dialog.Black);
    nameWindow(display, dialog.Id, message.Title);
    dialog.CloseMessage = makeDialog(display, dialog.Id, dialog.Places);
    dialog.Pen = XCreateGC(display, dialog.Id, 0, nullptr);
    XSetFont(display, dialog.Pen, font->fid);

    XMapRaised(display, dialog.Id);
    const WaitEnd end = waitUntilClosed(dialog);

    XFreeGC(display, dialog.Pen);
    if (end != WaitEnd::Destroyed)
        XDestroyWindow(display, dialog.Id);
    XFreeFont(display, font);
    XCloseDisplay(display);
    return true;
}

bool ReportMessage(const char* program, const PlainMessage& message)
{
    for (const PlainMessageLine& line : message.Lines)
        std::fprintf(stderr, "%s : %s\n", program, line.Text.c_str());
    std::fflush(stderr);
    if (ToolkitPaintsOnDisplay())
        return false;
    return ShowPlainMessage(message);
}

bool ReportUnpaintedDisplay(const char* program)
{
    if (ToolkitPaintsOnDisplay())
        return false;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString line = QStringLiteral("Cet affichage n'a que %1 bits par pixel : ce programme en demande au "
                                        "moins %2 (%3 couleurs) pour se dessiner.")
                             .arg(screen->depth())
                             .arg(LeastPaintedBits)
                             .arg(1 << LeastPaintedBits);
    ReportMessage(program, { program, { { line.toStdString() } } });
    return true;
}

}
