#pragma once

// Page 5: a tall picture and a flicker of phrases beside it; the window slides slowly right.

#include "hyperpages/PageFrame.h"
#include "platform/toolkit/Image.h"

#include <QFont>
#include <QTimer>
#include <array>

namespace hyperpages {

// The phrases drawn by page 5, by index; the repeated rows weight the draw.
extern const std::array<const char*, 17> PhrasesOeuf;
QString phraseOeuf(int index);

// Where page 5's phrases are drawn: the row walks one pixel at a time toward a target that is
// drawn anew after every step.
struct PhraseWalk {
    int PhraseY = 0;
    int PhraseCible = 0;

    // The activation's restart at a random row of 610 .. 659, aiming below the band.
    void restart();
    // One step toward the target; returns the row to draw at.
    int step();
    // The next target, 610 .. 659.
    void retarget();
};

// The left edge after one tick of the slide to the right, which stops at 450.
int slideStep(int left);
constexpr int SlideEnd = 450;

// Arial whose character cell (internal leading included) is `cellHeight` pixels high, unsmoothed.
QFont arialCellFont(int cellHeight);

// The phrases' left edge on the page.
constexpr int PhraseLeft = 173;

class Page5 : public PageFrame {
    Q_OBJECT
public:
    Page5();

    void FormActivate() override;
    void Timer1Timer();
    void Timer2Timer();

    PhraseWalk Walk;

    platform::Image* Oeuf = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

private:
    void drawPhrase(const QString& phrase, int row);

    QFont m_phraseFont;
};

}
