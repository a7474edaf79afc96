#pragma once

#include <QMessageBox>
#include <QTimer>

#include <cstdint>

namespace letterfield {

// One of the piece's modal boxes, with one "OK" button, centred on the screen once it has its
// final size, and kept above the piece's display check, whose transient it is. It stays on the
// screen until it is answered: taken off it meanwhile (unmapped by another program, or minimised
// by a window manager that keeps a new window from taking the focus), it comes back, raised and
// activated, since nothing else on the screen would tell what the program waits for. Only a key
// pressed while it is shown answers it.
class StayingBox : public QMessageBox {
public:
    StayingBox(Icon icon, const QString& title, const QString& text);

    // Shows the box and waits until it is answered, or until the program is asked to end.
    void Wait();
    // Before Wait: the box stays above `window`, another program's, and leaves the keyboard where
    // it is, so that the program in that window goes on (a letterfield draws only while it has
    // the keyboard); a click answers the box.
    void StayAbove(std::uint32_t window);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void comeBack();

    // Between the box taken off the screen and its return: a window manager that unmaps it as it
    // iconifies it is let finish first.
    QTimer m_comeBack;
    // Shown again, not yet back on the screen.
    bool m_returning { false };
    // The other program's window the box stays above; 0 for a box above the piece's own.
    std::uint32_t m_above { 0 };
};

}
