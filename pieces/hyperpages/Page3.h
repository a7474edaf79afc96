#pragma once

// Content page 3: two lines of text with the link-like "x", a picture of crates and, over it, a
// small identity picture whose yellow parts show the hand.

#include "hyperpages/PageFrame.h"

#include "platform/toolkit/Image.h"

namespace hyperpages {

// The cursor over a point of page 3's small picture: the hand over its pure yellow pixels (red
// 255, green 255, blue 0), the busy arrow elsewhere. The picture's own pixel decides, also where
// it is drawn transparent.
Qt::CursorShape photoIdCursor(const QImage& picture, QPoint point);

class Page3 : public PageFrame {
    Q_OBJECT
public:
    Page3();

    void Photo_idMouseMove(QPoint point);

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QWidget* Panel2 = nullptr;
    platform::Image* Glaviole = nullptr;
    platform::Image* Photo_id = nullptr;

private:
    void FormCreate();
};

}
