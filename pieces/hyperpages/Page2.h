#pragma once

// Page 2: a row of seven small pictures above a large one; the whole window wanders.

#include "hyperpages/PageFrame.h"
#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QTimer>
#include <array>

namespace hyperpages {

// One step of page 2's wandering window. d and e are the two draws of Random(3), across then down:
// 0 moves back by `vitesse`, 1 forward, 2 not at all. A move is made only when the new left edge
// stays within -screenWidth .. screenWidth and the new top within -windowHeight .. windowHeight.
QPoint wanderStep(QPoint topLeft, int vitesse, int d, int e, int screenWidth, int windowHeight);

// One flag per small picture, set for the one the mouse touched last: that one stays hidden until
// another one is touched; the others come back whenever the mouse moves over the page.
using PubisFlags = std::array<bool, 7>;
// The mouse touches picture k (1 to 7): its flag alone is set.
void touchPubis(PubisFlags& masque, int k);

class Page2 : public PageFrame {
    Q_OBJECT
public:
    Page2();

    void FormActivate() override;
    void FormMouseMove();
    void Pubis1MouseMove() { PubisMouseMove(1); }
    void Pubis2MouseMove() { PubisMouseMove(2); }
    void Pubis3MouseMove() { PubisMouseMove(3); }
    void Pubis4MouseMove() { PubisMouseMove(4); }
    void Pubis5MouseMove() { PubisMouseMove(5); }
    void Pubis6MouseMove() { PubisMouseMove(6); }
    void Pubis7MouseMove() { PubisMouseMove(7); }
    void Timer2Timer();

    // Image k of Pubis1 to Pubis7.
    platform::Image* Pubis(int k) const;

    int Vitesse = 0;
    PubisFlags PubisMasque {};

    QWidget* Panel1 = nullptr;
    platform::Image* Pubis1 = nullptr;
    platform::Image* Pubis2 = nullptr;
    platform::Image* Pubis3 = nullptr;
    platform::Image* Pubis4 = nullptr;
    platform::Image* Pubis5 = nullptr;
    platform::Image* Pubis6 = nullptr;
    platform::Image* Pubis7 = nullptr;
    QWidget* Panel2 = nullptr;
    platform::Image* Pennoc = nullptr;
    platform::Image* Goutte = nullptr;
    QTimer* Timer2 = nullptr;

private:
    void FormCreate();
    // What the seven handlers share: picture k is the one under the mouse.
    void PubisMouseMove(int k);
};

}
