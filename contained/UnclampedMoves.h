#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

namespace contained {

// Lets the piece's windows go wherever they are moved in the nested display, off the screen too,
// as on a plain desktop. The nested window manager keeps a tenth of every ordinary window on the
// screen, and its top edge below the screen's, on each move a program asks for, and no setting of
// its own lifts that; it leaves alone, side by side, a window that reserves that side of the
// screen (a strut). Each window it manages is given a one-pixel strut on every side along a
// stretch that lies past the screen's end, which reserves nothing: the work area, and with it
// the place of new windows and the size of maximised ones, stays the whole screen.
class UnclampedMoves : public QObject {
    Q_OBJECT

public:
    // Watches the managed windows of the nested display `display` from now on.
    explicit UnclampedMoves(const QString& display);
    ~UnclampedMoves() override;
    UnclampedMoves(const UnclampedMoves&) = delete;
    UnclampedMoves& operator=(const UnclampedMoves&) = delete;

private:
    void readEvents();
    void unclampManagedWindows();

    xcb_connection_t* m_display { nullptr };
    xcb_window_t m_root { 0 };
    xcb_atom_t m_clientList { XCB_NONE };
    xcb_atom_t m_strut { XCB_NONE };
    std::unique_ptr<QSocketNotifier> m_events;
};

}
