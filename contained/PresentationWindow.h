#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace contained {

// A full-screen black window of the user's display that holds the nested server's own window at
// its centre, undecorated and kept above it. The nested server keeps a window of its own (drawing
// into one of ours would take its display modes away): this window finds it by the title it was
// started with, gives it the piece's name, and centres it again whenever the nested screen
// changes size.
class PresentationWindow : public QWidget {
    Q_OBJECT

public:
    PresentationWindow();

    // Takes the nested server's window, titled `serverTitle`, as soon as it shows, and renames
    // it `title`.
    void Hold(const QString& serverTitle, const QString& title);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void findScreen();
    void centreScreen();
    // Gives the keyboard to the nested screen, wherever the pointer is.
    void focusScreen();

    QString m_serverTitle;
    QString m_title;
    // The nested server's window, once found.
    std::uint32_t m_screen { 0 };
    // Where it was last asked to go.
    QRect m_asked;
};

}
