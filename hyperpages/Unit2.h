#pragma once

#include "hyperpages/PageFrame.h"
#include "platform/Image.h"

#include <QPoint>
#include <QTimer>
#include <array>

namespace hyperpages {

// One step of page 2's wandering window. d and e are the two draws of Random(3), across then down:
// 0 moves back by `vitesse`, 1 forward, 2 not at all. A move is made only when the new left edge
// stays within -screenWidth .. screenWidth and the new top within -windowHeight .. windowHeight.
QPoint wanderStep(QPoint topLeft, int vitesse, int d, int e, int screenWidth, int windowHeight);

// Which of the seven small pictures the mouse last touched. The touched one stays hidden until
// another one is touched; the others come back whenever the mouse moves over the page.
class PubisRow {
public:
    // The mouse moves over picture k (1 to 7).
    void touch(int k);
    // Whether picture k (1 to 7) is shown.
    bool shown(int k) const { return !PubisMasque[static_cast<std::size_t>(k - 1)]; }

    std::array<bool, 7> PubisMasque {};
};

// Page 2: a row of seven small pictures above a large one; the whole window wanders.
class TForm2 : public TPageForm {
    Q_OBJECT
public:
    TForm2();

    void FormActivate() override;
    void FormMouseMove();
    void PubisMouseMove(int k);
    void Timer2Timer();

    int Vitesse = 0;
    PubisRow Pubis;

    QWidget* Panel1 = nullptr;
    std::array<platform::Image*, 7> PubisImages {};
    QWidget* Panel2 = nullptr;
    platform::Image* Pennoc = nullptr;
    platform::Image* Goutte = nullptr;
    QTimer* Timer2 = nullptr;

private:
    void FormCreate();
};

}
