#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <xcb/xcb.h>

#include <memory>

namespace contained {

// Watches, for a loop, that the piece in a nested display is alive: that it shows a window, and
// that its windows answer the window manager's ping (_NET_WM_PING) as a window manager asks it.
// The ping goes to each top-level window listed by the window manager that offers it; the answer
// comes back on the root window. A window that does not answer in time means a piece that no
// longer reads its events: hung, or stopped.
class PieceWatch : public QObject {
    Q_OBJECT

public:
    // Watches on the nested display `display`; nothing until Watch.
    explicit PieceWatch(const QString& display);
    ~PieceWatch() override;
    PieceWatch(const PieceWatch&) = delete;
    PieceWatch& operator=(const PieceWatch&) = delete;

    // A piece has just started: it has its time to show a window.
    void Watch();
    // Whether a window has been listed since Watch, however briefly.
    bool WindowShown();
    // Between pieces, nothing is watched.
    void Pause();
    // Ends the connection to the display of every client with a window listed, as a window
    // manager ends one that no longer answers: what no signal to the piece reaches (a program it
    // started in a session of its own) then ends too.
    void EndClients();

    // How long a window may take to answer, a piece to show its first window, and a box (an
    // error a piece cannot go on without, a question) to wait for an answer that nobody at an
    // exhibition gives.
    static constexpr int AnswerMs = 6000;
    static constexpr int WindowlessMs = 30000;
    static constexpr int BoxAnswerMs = 30000;

signals:
    // A window did not answer the ping in time; the watch pauses.
    void Unanswered();
    // No window has shown for WindowlessMs; the watch pauses.
    void Windowless();
    // A box (a dialog window) has waited BoxAnswerMs for its answer; the watch pauses.
    void BoxUnanswered();

private:
    void look();
    void readEvents();
    void propertyChanged(const xcb_property_notify_event_t& event);
    QList<xcb_window_t> clientWindows();
    bool offersPing(xcb_window_t window);
    bool isBox(xcb_window_t window);
    void ping(xcb_window_t window);

    xcb_connection_t* m_connection { nullptr };
    xcb_window_t m_root { 0 };
    xcb_atom_t m_clientList { 0 };
    xcb_atom_t m_protocols { 0 };
    xcb_atom_t m_ping { 0 };
    xcb_atom_t m_windowType { 0 };
    xcb_atom_t m_dialogType { 0 };
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_look;
    // Since the last window was seen, or the piece started.
    QElapsedTimer m_sinceWindow;
    bool m_windowShown { false };
    QElapsedTimer m_clock;
    // The windows pinged and not answered yet, with when (on m_clock) the ping went.
    QHash<xcb_window_t, qint64> m_unanswered;
    // The boxes shown, with when (on m_clock) each was first seen.
    QHash<xcb_window_t, qint64> m_boxes;
};

}
