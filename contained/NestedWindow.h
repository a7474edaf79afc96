#pragma once

#include <QLabel>
#include <QSize>
#include <QString>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

namespace contained {

class NestedPointer;
class PresentationExit;
class ServerWindowCatch;

// The window of the user's display that shows a nested screen: a window titled with the piece's
// French title, the nested screen's size, or for presenting a full-screen black window with the nested
// screen in its middle (also where the window with its frame would not fit the work area). The
// nested server opens a window of its own (told to draw into one of ours, it would offer no
// display modes): this window finds it by the title it was started with, takes it in as a child
// (before the server maps it, so that it is never seen bare), and follows it when the nested
// screen changes size. Keys typed into this window go on to the
// nested screen, and a click on the nested screen lands where it is. The close box is this
// window's: closing (Closed), or a presentation's own way out (WayOutTaken), asks whoever shows
// the window to end the piece while its display is still there.
class NestedWindow : public QWidget {
    Q_OBJECT

public:
    NestedWindow(QSize screenSize, const QString& title, bool present);
    ~NestedWindow() override;

    // Shows the window, or the presentation.
    void Open();
    // Takes the nested server's window, titled `serverTitle`, as soon as it shows; in place of the
    // last one's, when a nested server is started again in this window.
    void Hold(const QString& serverTitle);
    // From now on the nested pointer is put, through the nested display `display`, where each click
    // on the nested screen is before the nested server hears of the click.
    void PlaceClicks(const QString& display);
    // Lets clicks go straight to the nested server again, before the run waits for its processes.
    void StopPlacingClicks();

signals:
    // The window was asked to close: its close box, or the desktop's Alt+F4.
    void Closed();
    // The presentation's own way out was held.
    void WayOutTaken();
    // Something the user is to read on standard error.
    void Notice(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void present();
    void presentIfTooLarge();
    void findScreen();
    void placeScreen();
    void startPresentation();
    void passKey(xcb_key_press_event_t key);

    bool m_present { false };
    // The nested screen's size as a nested server starts.
    QSize m_screenSize;
    // Whether the window with its frame fits the work area is known once it has shown.
    bool m_fitMeasured { false };
    QString m_serverTitle;
    QString m_display;
    // The nested server's window, once found.
    std::uint32_t m_screen { 0 };
    // Takes the nested server's window in before the server maps it.
    std::unique_ptr<ServerWindowCatch> m_catch;
    // Taken in before the server sized and mapped it: its size is the server's to give first.
    bool m_caughtUnmapped { false };
    std::unique_ptr<NestedPointer> m_pointer;
    std::unique_ptr<PresentationExit> m_exit;
    bool m_presentationStarted { false };
    // The presentation's way out, told for a few seconds as it starts.
    std::unique_ptr<QLabel> m_wayOut;
};

}
