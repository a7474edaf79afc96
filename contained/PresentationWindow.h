#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

namespace contained {

// A full-screen black window of the user's display that holds the nested server's window at its
// centre. The nested server opens a window of its own (told to draw into one of ours, it would
// offer no display modes): this window finds it by the title it was started with, gives it the
// piece's name, takes it in as a child of its own, and centres it again whenever the nested screen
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
};

}
