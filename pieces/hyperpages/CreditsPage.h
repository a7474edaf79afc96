#pragma once

// The credits page: the author line, the version date and the author's web address, right-aligned
// low in the middle of the screen.

#include "hyperpages/PageFrame.h"

namespace hyperpages {

// Where the credits panel goes on a page of the given size: centred across, at five eighths of
// the height.
QPoint creditsPanelPlace(QSize page);

class CreditsPage : public PageFrame {
    Q_OBJECT
public:
    CreditsPage();

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;

private:
    void FormCreate();
};

}
