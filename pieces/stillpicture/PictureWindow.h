#pragma once

// One picture in the middle of a very dark screen; a click anywhere or Escape ends the program.

#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

namespace stillpicture {

// Where the picture's top-left corner lies: centred, with truncating division, so a screen smaller
// than the picture cuts it on both sides.
QPoint pictureOrigin(QSize screen, QSize picture);

class PictureWindow : public QWidget {
    Q_OBJECT
public:
    PictureWindow();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormClick();
    void FormKeyDown(QKeyEvent* event);
    void Image1Click();

    platform::Image* Image1 = nullptr;
};

}
