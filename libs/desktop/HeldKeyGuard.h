#pragma once

#include <QObject>
#include <QSet>

class QWidget;

namespace desktop {

// Keeps a box of ours from being answered by a key pressed before it had the keyboard: the
// Return that started the program from a terminal, held a little long, or a key held in another
// window. Neither such a key's repeats nor its release reach the box; the key answers it again
// from its next press. The X server's keyboard itself says which keys are down, as the box
// shows and each time it takes the keyboard: a repeat comes as a release and a press, which the
// toolkit cannot always tell from real ones.
class HeldKeyGuard : public QObject {
public:
    // Guards `box` from now on; call before it is shown.
    explicit HeldKeyGuard(QWidget& box);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keys down since before the box had the keyboard, by X key code, until each is let go.
    QSet<quint32> m_held;
};

}
