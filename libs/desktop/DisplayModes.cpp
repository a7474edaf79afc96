/*
 * Reads and changes the mode of the desktop's output through RandR. Each public call builds a
 * RandrSession, which finds the output and frees what it fetched when the call returns. Changes by
 * size or rate go through switchTo(), which works out the screen size needed, while a restore
 * hands its saved values straight to applyCrtc(); both thus share the same grabbed and
 * error-checked sequence of requests. The refusal flag and Xlib's error handler are process-wide,
 * so two changes must not run at once in different threads.
 */
#include "desktop/DisplayModes.h"

#include "platform/Arithmetic.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace desktop {

namespace {

// Xlib reports refused requests through a process-wide handler; while one of our requests is on
// its way, the refusal is noted here instead of ending the program.
bool requestRefused = false;
// X errors arrive some time after the request that caused them, so the flag tells the outcome only
// after an XSync() or a reply. Xlib ignores the value returned here.
int noteRefusal(Display*, XErrorEvent*)
{
    requestRefused = true;
    return 0;
}

// The screen's present size. Xlib's own figures are those of the moment the connection opened.
void presentScreenSize(Display* display, int& width, int& height)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth);
    width = int(w);
    height = int(h);
}

// One connection to the X server with the screen resources and the desktop's output.
class RandrSession {
public:
    // Stops at the first step that fails and leaves the later members null, so callers must test
    // ready() or resources() before using the rest. resources() can be set while ready() is false:
    // the server answers, but no output is lit.
    explicit RandrSession(Display* display = nullptr)
        : m_display(display)
        , m_owned(display == nullptr)
    {
        if (!m_display)
            m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        int eventBase = 0;
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        // Outputs and CRTCs came with RandR 1.2; an older server has nothing the rest of this
        // class could work on.
        if (!XRRQueryExtension(m_display, &eventBase, &errorBase)
            || !XRRQueryVersion(m_display, &major, &minor) || major < 1 || (major == 1 && minor < 2))
            return;
        m_root = DefaultRootWindow(m_display);
        // The "Current" variant takes what the server already knows, without the slow probing of
        // the outputs for new monitors.
        m_resources = XRRGetScreenResourcesCurrent(m_display, m_root);
        if (!m_resources)
            return;
        findDesktopOutput();
    }

    // The connection goes last, and a connection passed in by the caller is left open for the
    // caller to close.
    ~RandrSession()
    {
        if (m_crtcInfo)
            XRRFreeCrtcInfo(m_crtcInfo);
        if (m_outputInfo)
            XRRFreeOutputInfo(m_outputInfo);
        if (m_resources)
            XRRFreeScreenResources(m_resources);
        if (m_display && m_owned)
            XCloseDisplay(m_display);
    }

    // A copy would free the same RandR structures and close the same connection twice.
    RandrSession(const RandrSession&) = delete;
    RandrSession& operator=(const RandrSession&) = delete;

    bool ready() const { return m_crtcInfo != nullptr; }
    Display* display() const { return m_display; }
    XRRScreenResources* resources() const { return m_resources; }
    XRROutputInfo* output() const { return m_outputInfo; }
    RRCrtc crtc() const { return m_crtc; }
    XRRCrtcInfo* crtcInfo() const { return m_crtcInfo; }

    // The result points into the session's resources, so it must not outlive the session. It is
    // null for an id that the server did not list, and the resources must have been fetched.
    const XRRModeInfo* mode(RRMode id) const
    {
        for (int i = 0; i < m_resources->nmode; ++i)
            if (m_resources->modes[i].id == id)
                return &m_resources->modes[i];
        return nullptr;
    }

    // Sets a screen area's mode, position and rotation, and then the screen to the given size
    // (growing it first when the new area would not fit the present one). Checks the server's
    // answer to every request.
    bool applyCrtc(RRCrtc crtc, RRMode mode, int x, int y, Rotation rotation, RROutput* outputs,
        int outputCount, int screenWidth, int screenHeight, int screenWidthMm, int screenHeightMm)
    {
        Display* display = m_display;
        const int screen = DefaultScreen(display);
        // Errors from earlier requests are delivered to the previous handler here, before the flag
        // is cleared and our own handler takes over.
        XSync(display, False);
        requestRefused = false;
        auto previousHandler = XSetErrorHandler(noteRefusal);
        // No other client can change the screen between reading its size and setting the new one.
        // Every path from here must reach XUngrabServer(), or the other programs' requests stay
        // blocked.
        XGrabServer(display);
        int presentWidth = 0;
        int presentHeight = 0;
        presentScreenSize(display, presentWidth, presentHeight);
        // A screen grown first has a physical size scaled from the old one, rounded: it is set
        // again to the one asked for.
        bool grownOtherwise = false;
        // The server refuses a screen area that reaches outside the screen, so growth comes before
        // the mode and shrinking after it. Going from 1920x1080 to 1080x1920, the screen first
        // becomes 1920x1920, which holds both the old area and the new one, and takes its final
        // 1080x1920 once the mode is set.
        if (screenWidth > presentWidth || screenHeight > presentHeight) {
            const int width = std::max(screenWidth, presentWidth);
            const int height = std::max(screenHeight, presentHeight);
            const int widthMm = scaledMm(DisplayWidthMM(display, screen), presentWidth, width);
            const int heightMm = scaledMm(DisplayHeightMM(display, screen), presentHeight, height);
            XRRSetScreenSize(display, m_root, width, height, widthMm, heightMm);
            XSync(display, False);
            grownOtherwise = width != screenWidth || height != screenHeight || widthMm != screenWidthMm
                || heightMm != screenHeightMm;
        }
        // A refused growth already shows in the flag after the sync above, and the mode is then
        // not attempted.
        bool done = !requestRefused
            && XRRSetCrtcConfig(display, m_resources, crtc, CurrentTime, x, y, mode, rotation, outputs,
                   outputCount)
                == RRSetConfigSuccess;
        XSync(display, False);
        presentScreenSize(display, presentWidth, presentHeight);
        if (done && !requestRefused
            && (grownOtherwise || screenWidth != presentWidth || screenHeight != presentHeight)) {
            // By now the area has its new place, so the screen can shrink to the size asked for
            // without cutting it off.
            XRRSetScreenSize(display, m_root, screenWidth, screenHeight, screenWidthMm, screenHeightMm);
            XSync(display, False);
        }
        done = done && !requestRefused;
        XUngrabServer(display);
        XSync(display, False);
        // The old handler returns after the sync, so that a late error from these requests cannot
        // reach it; Xlib's default handler would end the program.
        XSetErrorHandler(previousHandler);
        return done;
    }

    // The screen size that holds every lit screen area once one of them takes a new place.
    void screenFor(RRCrtc changed, int x, int y, int width, int height, int& screenWidth,
        int& screenHeight) const
    {
        // Starts from the changed area alone and widens to the far edge of each other lit area:
        // 1920 pixels at x 0 beside a 1280 pixel area at x 1920 need a width of 3200.
        screenWidth = x + width;
        screenHeight = y + height;
        for (int i = 0; i < m_resources->ncrtc; ++i) {
            const RRCrtc id = m_resources->crtcs[i];
            // The old size of the changed area must not count, or the screen could never shrink
            // with it.
            if (id == changed)
                continue;
            XRRCrtcInfo* info = XRRGetCrtcInfo(m_display, m_resources, id);
            if (!info)
                continue;
            if (info->mode != None) {
                screenWidth = std::max(screenWidth, info->x + int(info->width));
                screenHeight = std::max(screenHeight, info->y + int(info->height));
            }
            XRRFreeCrtcInfo(info);
        }
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        // The size is raised to the server's minimum here, but not cut to its maximum:
        // fitsScreen() tests that, since a cut screen would not hold the areas.
        if (XRRGetScreenSizeRange(m_display, m_root, &minWidth, &minHeight, &maxWidth, &maxHeight)) {
            screenWidth = std::max(screenWidth, minWidth);
            screenHeight = std::max(screenHeight, minHeight);
        }
    }

    bool fitsScreen(int width, int height) const
    {
        int minWidth = 0;
        int minHeight = 0;
        int maxWidth = 0;
        int maxHeight = 0;
        // Without a known range the request is let through, and the server's own answer decides.
        if (!XRRGetScreenSizeRange(m_display, m_root, &minWidth, &minHeight, &maxWidth, &maxHeight))
            return true;
        return width <= maxWidth && height <= maxHeight;
    }

    // Scales a physical length with the pixels so that the dots per inch stay the same: 508 mm
    // over 1920 pixels becomes 254 mm over 960. Where the old figures are unusable it assumes 96
    // dots per inch, which gives 508 mm for 1920 pixels. The result is at least 1, as a size of
    // zero would be refused.
    static int scaledMm(int mm, int pixels, int newPixels)
    {
        if (pixels <= 0 || mm <= 0)
            return std::max(1, newPixels * 254 / 960); // 96 dots per inch
        return std::max(1, platform::Round(double(mm) * newPixels / pixels));
    }

private:
    void findDesktopOutput()
    {
        RROutput primary = XRRGetOutputPrimary(m_display, m_root);
        if (primary != None && take(primary))
            return;
        for (int i = 0; i < m_resources->noutput; ++i)
            if (take(m_resources->outputs[i]))
                return;
    }

    // Adopts the output if it is connected and its CRTC has a mode. On success both structures
    // pass to the session, whose destructor frees them; on failure they are freed here and the
    // members stay untouched, so the next output can be tried.
    bool take(RROutput id)
    {
        XRROutputInfo* info = XRRGetOutputInfo(m_display, m_resources, id);
        if (!info)
            return false;
        if (info->connection != RR_Connected || info->crtc == None) {
            XRRFreeOutputInfo(info);
            return false;
        }
        XRRCrtcInfo* crtcInfo = XRRGetCrtcInfo(m_display, m_resources, info->crtc);
        if (!crtcInfo || crtcInfo->mode == None) {
            if (crtcInfo)
                XRRFreeCrtcInfo(crtcInfo);
            XRRFreeOutputInfo(info);
            return false;
        }
        m_outputInfo = info;
        m_crtc = info->crtc;
        m_crtcInfo = crtcInfo;
        return true;
    }

    Display* m_display = nullptr;
    bool m_owned = true;
    Window m_root = 0;
    XRRScreenResources* m_resources = nullptr;
    XRROutputInfo* m_outputInfo = nullptr;
    RRCrtc m_crtc = None;
    XRRCrtcInfo* m_crtcInfo = nullptr;
};

// The rate is the pixel clock over the pixels of a whole frame, blanking included: 148500000 /
// (2200 x 1125) = 60. Double scan sends each line twice; interlacing sends half the lines per
// pass, so 74250000 with the same totals also gives 60. Missing timings give 0 instead of a
// division by zero.
int refreshRateOf(const XRRModeInfo& mode)
{
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan)
        lines *= 2;
    if (mode.modeFlags & RR_Interlace)
        lines /= 2;
    if (mode.dotClock == 0 || mode.hTotal == 0 || lines <= 0)
        return 0;
    return platform::Round(double(mode.dotClock) / (double(mode.hTotal) * lines));
}

// The sizes of a mode as the screen area shows it, turned when the area is turned.
void shownSize(const XRRModeInfo& mode, Rotation rotation, int& width, int& height)
{
    // At a quarter turn a 1920x1080 mode covers 1080x1920 of the screen; a half turn leaves the
    // sizes as they are.
    const bool turned = rotation & (RR_Rotate_90 | RR_Rotate_270);
    width = int(turned ? mode.height : mode.width);
    height = int(turned ? mode.width : mode.height);
}

// Puts the desktop's output in another mode at its present place and rotation.
bool switchTo(RandrSession& session, RRMode modeId)
{
    const XRRModeInfo* mode = session.mode(modeId);
    XRRCrtcInfo* crtc = session.crtcInfo();
    if (!mode)
        return false;
    int width = 0;
    int height = 0;
    shownSize(*mode, crtc->rotation, width, height);
    int screenWidth = 0;
    int screenHeight = 0;
    // The area keeps its corner, so a larger mode may need a larger screen; one beyond the
    // server's maximum is turned down before any change is requested.
    session.screenFor(session.crtc(), crtc->x, crtc->y, width, height, screenWidth, screenHeight);
    if (!session.fitsScreen(screenWidth, screenHeight))
        return false;
    Display* display = session.display();
    const int screen = DefaultScreen(display);
    int presentWidth = 0;
    int presentHeight = 0;
    presentScreenSize(display, presentWidth, presentHeight);
    // The screen keeps its dots per inch.
    return session.applyCrtc(session.crtc(), modeId, crtc->x, crtc->y, crtc->rotation, crtc->outputs,
        crtc->noutput, screenWidth, screenHeight,
        RandrSession::scaledMm(DisplayWidthMM(display, screen), presentWidth, screenWidth),
        RandrSession::scaledMm(DisplayHeightMM(display, screen), presentHeight, screenHeight));
}

// A mode of the output with the current size whose rate rounds to hz, the current mode first.
RRMode modeWithRate(const RandrSession& session, int hz)
{
    const XRRModeInfo* current = session.mode(session.crtcInfo()->mode);
    if (!current)
        return None;
    // Preferring the current mode lets ApplyRefreshRate() succeed without a switch, even when
    // another mode of the same size rounds to the same rate.
    if (refreshRateOf(*current) == hz)
        return current->id;
    // The search runs over the output's own list, as the resources also hold modes that belong to
    // other outputs.
    const XRROutputInfo* output = session.output();
    for (int i = 0; i < output->nmode; ++i) {
        const XRRModeInfo* mode = session.mode(output->modes[i]);
        if (mode && mode->width == current->width && mode->height == current->height
            && refreshRateOf(*mode) == hz)
            return mode->id;
    }
    return None;
}

}

std::optional<DisplayMode> CurrentDisplayMode()
{
    RandrSession session;
    if (!session.ready())
        return std::nullopt;
    const XRRModeInfo* mode = session.mode(session.crtcInfo()->mode);
    if (!mode)
        return std::nullopt;
    // The size comes from the screen area, so it is already turned with the desktop, while the
    // rate has to be worked out from the mode's timings.
    return DisplayMode { int(session.crtcInfo()->width), int(session.crtcInfo()->height),
        refreshRateOf(*mode) };
}

bool SwitchDisplayMode(int width, int height)
{
    RandrSession session;
    if (!session.ready())
        return false;
    const XRROutputInfo* output = session.output();
    for (int i = 0; i < output->nmode; ++i) {
        const XRRModeInfo* mode = session.mode(output->modes[i]);
        // The rate plays no part here: among modes of the same size, the first in the list is
        // taken.
        if (mode && int(mode->width) == width && int(mode->height) == height)
            return switchTo(session, mode->id);
    }
    return false;
}

DisplayChange TestRefreshRate(int hz)
{
    RandrSession session;
    if (!session.ready())
        return DisplayChange::Failed;
    // Nothing is changed, and the answer rests on the list of modes alone: applying the rate can
    // still fail if the server refuses it.
    return modeWithRate(session, hz) == None ? DisplayChange::BadMode : DisplayChange::Successful;
}

DisplayChange ApplyRefreshRate(int hz)
{
    RandrSession session;
    if (!session.ready())
        return DisplayChange::Failed;
    const RRMode mode = modeWithRate(session, hz);
    if (mode == None)
        return DisplayChange::BadMode;
    // Setting the mode already in use could blank the screen for nothing.
    if (mode == session.crtcInfo()->mode)
        return DisplayChange::Successful;
    return switchTo(session, mode) ? DisplayChange::Successful : DisplayChange::Failed;
}

std::optional<DisplayConfiguration> SaveDisplayConfiguration()
{
    RandrSession session;
    if (!session.ready())
        return std::nullopt;
    const XRRCrtcInfo* crtc = session.crtcInfo();
    DisplayConfiguration saved;
    saved.Crtc = session.crtc();
    saved.Mode = crtc->mode;
    saved.X = crtc->x;
    saved.Y = crtc->y;
    saved.Rotation = crtc->rotation;
    // The ids are copied, because the CRTC's structure is freed with the session.
    saved.Outputs.assign(crtc->outputs, crtc->outputs + crtc->noutput);
    Display* display = session.display();
    const int screen = DefaultScreen(display);
    // Xlib's figures date from the opening of the connection, which this session has just done, so
    // they are the present ones.
    saved.ScreenWidth = DisplayWidth(display, screen);
    saved.ScreenHeight = DisplayHeight(display, screen);
    saved.ScreenWidthMm = DisplayWidthMM(display, screen);
    saved.ScreenHeightMm = DisplayHeightMM(display, screen);
    return saved;
}

bool RestoreDisplayConfiguration(const DisplayConfiguration& saved, Display* connection)
{
    RandrSession session(connection);
    // Asks for the resources and not for ready(): the saved CRTC can be set again even if no
    // output is lit at the moment.
    if (!session.resources())
        return false;
    // The RandR call takes a pointer to non-const outputs, hence a copy of the saved list.
    std::vector<RROutput> outputs(saved.Outputs.begin(), saved.Outputs.end());
    return session.applyCrtc(saved.Crtc, saved.Mode, saved.X, saved.Y, Rotation(saved.Rotation),
        outputs.data(), int(outputs.size()), saved.ScreenWidth, saved.ScreenHeight,
        saved.ScreenWidthMm, saved.ScreenHeightMm);
}

}
