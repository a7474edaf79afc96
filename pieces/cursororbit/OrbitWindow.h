#pragma once

// A full-screen picture over which the mouse cursor is driven round a circle about the screen
// centre, reversing at random; a click on the large picture or Escape ends the program.

#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace cursororbit {

// The small picture's place: centred across, its bottom edge half its own height above the
// bottom of the screen.
QPoint textOrigin(QSize screen, QSize picture);

// The point of the orbit at a whole-degree angle; y grows downward, so rising angles run clockwise.
QPoint orbitPoint(int angle, int radius, QPoint centre);

// 360 and -360 degrees are the same point as 0.
int wrappedAngle(int angle);

class OrbitWindow : public QWidget {
    Q_OBJECT
public:
    OrbitWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void TimerCursorTimer();
    void Timer1Timer();
    void ImageGraphiqueClick();
    void FormKeyDown(QKeyEvent* event);

    platform::Image* ImageGraphique = nullptr;
    platform::Image* ImageTexte = nullptr;
    QTimer* TimerCursor = nullptr;
    QTimer* Timer1 = nullptr;

    int Radius = 0;
    int Angle = 0;
    int CentreX = 0;
    int CentreY = 0;
    bool Backwards = false;
};

}
