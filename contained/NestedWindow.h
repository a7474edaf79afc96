#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace contained {

// The window of the user's display that shows a nested screen: a window titled with the piece's
// French title, the nested screen's size, or for presenting a full-screen black window with the nested
// screen in its middle. The nested server opens a window of its own (told to draw into one of
// ours, it would offer no display modes): this window finds it by the title it was started with,
// takes it in as a child, and follows it when the nested screen changes size. The close box is
// this window's: closing asks the run to end the piece while its display is still there.
class NestedWindow : public QWidget {
    Q_OBJECT

public:
    NestedWindow(QSize screenSize, const QString& title, bool present);

    // Takes the nested server's window, titled `serverTitle`, as soon as it shows.
    void Hold(const QString& serverTitle);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void findScreen();
    void placeScreen();
    // Gives the keyboard to the nested screen, wherever the pointer is.
    void focusScreen();

    bool m_present { false };
    QString m_serverTitle;
    // The nested server's window, once found.
    std::uint32_t m_screen { 0 };
};

}
