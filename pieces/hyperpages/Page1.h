#pragma once

// Content page 1, the page open at start: a portrait and five lines of text, "ailleurs" looking
// like a link that leads nowhere.

#include "hyperpages/PageFrame.h"

#include "platform/toolkit/Image.h"

namespace hyperpages {

// Places of page 1's picture and text panel on a page of the given size: the picture centred
// across, the two stacked 16 pixels apart and centred together down.
struct Page1Layout {
    QPoint MaPhoto;
    QPoint Panel1;
};
Page1Layout page1Layout(QSize page, QSize photo, QSize panel);

class Page1 : public PageFrame {
    Q_OBJECT
public:
    Page1();

    platform::Image* MaPhoto = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

private:
    void FormCreate();
};

}
