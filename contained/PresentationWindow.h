#pragma once

#include <QSize>
#include <QWidget>

namespace contained {

// A full-screen black window of the user's display with an empty native window of the nested
// screen's size at its centre, for the nested server to draw into (Xephyr's -parent).
class PresentationWindow : public QWidget {
    Q_OBJECT

public:
    explicit PresentationWindow(QSize screenSize);

    // The X window the nested screen goes into.
    WId ScreenWindow();

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Gives the keyboard to the nested screen, wherever the pointer is.
    void focusScreen();

    QWidget* m_screen { nullptr };
};

}
