#pragma once

// The navigation strip: a 41-pixel black column at the left edge with a button per content page,
// a button that starts the automatic tour, the exit image and the silver box of the credits. It is
// the program's main window once the screen check has passed, shown maximised so that its black
// area lies behind the pages; closing it ends the program.

#include "hyperpages/IntervalTimer.h"

#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QWidget>

namespace hyperpages {

// Places of the strip's controls fixed at creation, for a strip as tall as the screen.
struct StripLayout {
    QPoint Panel4;  // the column of the six buttons, centred in the 41-wide black column
    QPoint Bouton7; // the tour button, above the silver box's height from the bottom
};
StripLayout stripLayout(int stripHeight);

// The row the cursor glide starts from, drawn each time the strip is activated with the tour off.
int drawCurseurY();

// The page from which the next link is counted (starts at 1: page 1 counts as open at start), and
// the page opened by the last recorded link (0 until the first one).
extern int PagePrecedente;
extern int PageCourante;

class NavigationStrip : public QWidget {
    Q_OBJECT
public:
    NavigationStrip();
    ~NavigationStrip() override;

    // The link target: 0 none, 1 to 6 a content page, 7 the statistics page, 99 the credits.
    int Tag = 0;
    // The screen row of the cursor glide.
    int CurseurY = 0;

    bool tourRunning() const { return SuperTimer1->Enabled(); }

    // Counts and opens the page of Tag (1 to 6), or opens the statistics page (7).
    void NouveauLien();

    void FormActivate();
    void FormKeyPress(int key);
    void FormMouseDown();
    void Panel1MouseDown();
    void Panel2MouseDown();
    void Panel4MouseDown();
    void SortieMouseDown();
    void Bouton1MouseDown() { BoutonMouseDown(1); }
    void Bouton2MouseDown() { BoutonMouseDown(2); }
    void Bouton3MouseDown() { BoutonMouseDown(3); }
    void Bouton4MouseDown() { BoutonMouseDown(4); }
    void Bouton5MouseDown() { BoutonMouseDown(5); }
    void Bouton6MouseDown() { BoutonMouseDown(6); }
    void Bouton7MouseDown();
    void BoutonActif1MouseDown();
    void SuperTimer1Timer();
    void SuperTimer2Timer();

    // The button of content page n (1 to 6), or the tour button (7).
    platform::Image* bouton(int n) const { return Boutons[n]; }

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    platform::Image* Sortie = nullptr;
    QWidget* Panel4 = nullptr;
    platform::Image* Boutons[8] = {}; // Bouton1 to Bouton7 at 1 to 7
    platform::Image* BoutonActif1 = nullptr;
    platform::Image* BoutonActif2 = nullptr;
    IntervalTimer* SuperTimer1 = nullptr;
    IntervalTimer* SuperTimer2 = nullptr;
    IntervalTimer* SuperTimer3 = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void BoutonMouseDown(int n);
    void showOnlyButtons();
    void stopTour();
};

// The strip, once created.
extern NavigationStrip* Form0;

}
