#pragma once

// A white screen with a square picture that swaps between two stored pictures on each click.

#include "platform/toolkit/Image.h"

#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace pictureswap {

constexpr QSize ShownSize { 700, 700 };

// Where the shown picture's top-left corner lies: centred, with truncating division.
QPoint pictureOrigin(QSize screen);

class SwapWindow : public QWidget {
    Q_OBJECT
public:
    SwapWindow();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void ImageClick();
    void Timer1Timer();
    void FormKeyDown(QKeyEvent* event);

    platform::Image* Image = nullptr;
    platform::Image* Image1 = nullptr;
    platform::Image* Image2 = nullptr;
    QTimer* Timer1 = nullptr;
};

}
