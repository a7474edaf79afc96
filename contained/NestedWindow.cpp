#include "contained/NestedWindow.h"

#include "contained/NestedPointer.h"
#include "contained/PresentationExit.h"
#include "contained/ServerWindowCatch.h"
#include "contained/Xcb.h"

#include <QCloseEvent>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace contained {

namespace {
// How often the window looks for the nested server's window and its size.
constexpr int WatchMs = 100;
// How deep below the root the nested server's window may sit: a window manager puts each window
// into frames of its own.
constexpr int FrameDepth = 3;
constexpr int WayOutMs = 3000;
constexpr int WayOutPixels = 20;
// Between the way out's text and the bottom of the screen, and about the text.
constexpr int WayOutMargin = 24;
constexpr int WayOutPadding = 10;

QString windowName(xcb_connection_t* c, xcb_window_t window)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return QString();
    return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply.get())),
        xcb_get_property_value_length(reply.get()));
}

xcb_window_t findNamed(xcb_connection_t* c, xcb_window_t parent, const QString& name, int depth)
{
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (windowName(c, children[i]) == name)
            return children[i];
        if (depth > 1) {
            if (const xcb_window_t found = findNamed(c, children[i], name, depth - 1))
                return found;
        }
    }
    return 0;
}
}

NestedWindow::NestedWindow(QSize screenSize, const QString& title, bool present)
    : m_present(present)
    , m_screenSize(screenSize)
{
    setWindowTitle(title);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // Pixels stay 1:1: the nested server cannot scale its screen.
    if (!m_present)
        setFixedSize(screenSize);
    startTimer(WatchMs);
}

NestedWindow::~NestedWindow() = default;

void NestedWindow::Open()
{
    if (m_present)
        present();
    else
        show();
}

void NestedWindow::Hold(const QString& serverTitle)
{
    // A nested server started again in this window: the last one's window is gone, or going.
    m_serverTitle = serverTitle;
    m_screen = 0;
    m_pointer.reset();
    m_caughtUnmapped = false;
    m_catch.reset();
    const int areaWidth = m_present ? screen()->geometry().width() : m_screenSize.width();
    const int areaHeight = m_present ? screen()->geometry().height() : m_screenSize.height();
    m_catch = std::make_unique<ServerWindowCatch>(serverTitle, static_cast<std::uint32_t>(winId()),
        static_cast<std::int16_t>((areaWidth - m_screenSize.width()) / 2),
        static_cast<std::int16_t>((areaHeight - m_screenSize.height()) / 2), this, [this](std::uint32_t window) {
            if (m_screen)
                return;
            // In the save set it goes back to the root, not down with this window, if the runner
            // dies.
            xcb_connection_t* c = UserDisplay();
            std::free(xcb_request_check(c, xcb_change_save_set_checked(c, XCB_SET_MODE_INSERT, window)));
            m_screen = window;
            m_caughtUnmapped = true;
        });
}

void NestedWindow::PlaceClicks(const QString& display)
{
    m_display = display;
}

void NestedWindow::StopPlacingClicks()
{
    m_display.clear();
    m_pointer.reset();
}

void NestedWindow::timerEvent(QTimerEvent*)
{
    presentIfTooLarge();
    if (!m_screen)
        findScreen();
    if (!m_screen)
        return;
    m_catch.reset();
    placeScreen();
    if (m_screen && !m_pointer && !m_display.isEmpty())
        m_pointer = std::make_unique<NestedPointer>(m_display, m_screen);
    if (m_screen && m_present && !m_presentationStarted)
        startPresentation();
}

void NestedWindow::present()
{
    m_present = true;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    activateWindow();
    m_exit = std::make_unique<PresentationExit>(static_cast<std::uint32_t>(winId()));
    connect(m_exit.get(), &PresentationExit::Held, this, &NestedWindow::WayOutTaken);
    if (!m_exit->Grabbed())
        emit Notice(QStringLiteral("Ctrl+Alt+Q est déjà pris par un autre programme : "
                                   "ce raccourci ne quitte pas la présentation."));
}

void NestedWindow::presentIfTooLarge()
{
    if (m_present || m_fitMeasured || !windowHandle() || !windowHandle()->isExposed())
        return;
    m_fitMeasured = true;
    const QSize framed = frameGeometry().size();
    const QSize workArea = screen()->availableGeometry().size();
    if (framed.width() <= workArea.width() && framed.height() <= workArea.height())
        return;
    present();
    emit Notice(QStringLiteral("l'écran imbriqué et le cadre de sa fenêtre (%1x%2) ne tiennent pas dans "
                               "l'espace de travail (%3x%4) : la pièce est présentée en plein écran.")
                    .arg(framed.width())
                    .arg(framed.height())
                    .arg(workArea.width())
                    .arg(workArea.height()));
}

void NestedWindow::findScreen()
{
    xcb_connection_t* c = UserDisplay();
    if (!c || m_serverTitle.isEmpty())
        return;
    m_screen = findNamed(c, RootOf(c, static_cast<xcb_window_t>(winId())), m_serverTitle, FrameDepth);
}

void NestedWindow::placeScreen()
{
    xcb_connection_t* c = UserDisplay();
    if (!c)
        return;
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, m_screen), nullptr));
    const Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(c, xcb_get_geometry(c, m_screen), nullptr));
    if (!tree || !size) {
        // The nested server is gone; the run ends this window with it.
        m_screen = 0;
        m_serverTitle.clear();
        return;
    }
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, m_screen), nullptr));
    if (m_caughtUnmapped) {
        // Until the server has given it the screen's size (it maps it next), it is still being
        // made: neither followed nor mapped here.
        const bool sized = QSize(size->width, size->height) == m_screenSize;
        if (!sized && attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
            return;
        m_caughtUnmapped = false;
    }
    // A window follows the nested screen's size; a presentation keeps it in its middle.
    if (!m_present && this->size() != QSize(size->width, size->height))
        setFixedSize(size->width, size->height);
    const std::int32_t x = m_present ? (width() - size->width) / 2 : 0;
    const std::int32_t y = m_present ? (height() - size->height) / 2 : 0;
    const xcb_window_t self = static_cast<xcb_window_t>(winId());
    if (tree->parent != self) {
        // Taken out of the window manager's hands into this window (a window manager that framed
        // it meanwhile lets it go when it is taken away): its close box is this window's. In the
        // save set it goes back to the root, not down with this window, if the runner dies: the
        // nested server then lives until the guardian has let the piece give back what it changed.
        std::free(xcb_request_check(c, xcb_change_save_set_checked(c, XCB_SET_MODE_INSERT, m_screen)));
        std::free(xcb_request_check(c, xcb_reparent_window_checked(c, m_screen, self, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
        return;
    }
    if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED)
        std::free(xcb_request_check(c, xcb_map_window_checked(c, m_screen)));
    if (size->x != x || size->y != y) {
        const std::uint32_t values[2] = { static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) };
        std::free(xcb_request_check(c, xcb_configure_window_checked(c, m_screen, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values)));
    }
}

void NestedWindow::startPresentation()
{
    m_presentationStarted = true;
    xcb_connection_t* c = UserDisplay();
    // A presentation covers the display: when nobody has the keyboard as it starts (a window
    // manager that would not give it to a new window), it takes it.
    const Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus && (focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    if (!m_exit || !m_exit->Grabbed())
        return;
    // Its own small window above everything: the black margin may be too thin for it, or missing.
    m_wayOut = std::make_unique<QLabel>(PresentationExit::Hint(), nullptr, Qt::ToolTip);
    m_wayOut->setWindowTitle(PresentationExit::Hint());
    QPalette colours = m_wayOut->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::lightGray);
    m_wayOut->setPalette(colours);
    m_wayOut->setAutoFillBackground(true);
    QFont font = m_wayOut->font();
    font.setPixelSize(WayOutPixels);
    m_wayOut->setFont(font);
    m_wayOut->setContentsMargins(WayOutPadding, WayOutPadding, WayOutPadding, WayOutPadding);
    m_wayOut->adjustSize();
    const QRect area = screen()->geometry();
    m_wayOut->move(area.x() + (area.width() - m_wayOut->width()) / 2,
        area.y() + area.height() - WayOutMargin - m_wayOut->height());
    m_wayOut->show();
    QTimer::singleShot(WayOutMs, this, [this] { m_wayOut.reset(); });
}

bool NestedWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (eventType != "xcb_generic_event_t" || !m_screen)
        return QWidget::nativeEvent(eventType, message, result);
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return QWidget::nativeEvent(eventType, message, result);
    passKey(*reinterpret_cast<const xcb_key_press_event_t*>(event));
    return true;
}

void NestedWindow::passKey(xcb_key_press_event_t key)
{
    // The window manager gives the keyboard to this window, and some (weston's) take it back from
    // any window they did not give it to: the keys this window gets go on to the nested screen
    // (those typed over the nested screen reach it directly).
    xcb_connection_t* c = UserDisplay();
    const bool press = (key.response_type & 0x7f) == XCB_KEY_PRESS;
    key.event = m_screen;
    key.child = XCB_NONE;
    xcb_send_event(c, 0, m_screen, press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
        reinterpret_cast<const char*>(&key));
    xcb_flush(c);
}

void NestedWindow::closeEvent(QCloseEvent* event)
{
    // The run ends the piece and hides this window once all is stopped.
    event->ignore();
    emit Closed();
}

}
