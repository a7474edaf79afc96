#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {
class Image;
}

namespace soundwindows {

// The four arrow buttons' steps: half the width plus one across, the height plus two up or down.
enum class Arrow { Left, Right, Top, Bottom };
QPoint arrowMove(Arrow arrow, QPoint position, QSize size);

// The picture buttons of both sound windows: hand cursor, sized to the picture, drawn
// transparently.
platform::Image* makeImageButton(QWidget* parent, const QString& picture);

// The close button's picture, for the window's top right corner.
platform::Image* makeCloseButton(QWidget* parent);

// The 69 x 69 panel of four arrow buttons, laid out as a cross.
struct ArrowPad {
    QWidget* PanelJoystick = nullptr;
    platform::Image* ImageButtonLeft = nullptr;
    platform::Image* ImageButtonRight = nullptr;
    platform::Image* ImageButtonTop = nullptr;
    platform::Image* ImageButtonBottom = nullptr;
};
ArrowPad makeArrowPad(QWidget* parent);

// What both small sound windows look like: silver, with the dialog font.
void dressSoundWindow(QWidget* window);

// Both windows' start-up layout: 256 x 81 in the middle of the screen, the arrow pad centred in
// the left square, the close button in the top right corner.
void placeSoundWindow(QWidget* window, QWidget* panelJoystick, QWidget* imageButtonClose);

}
