#pragma once

#include <QWidget>

namespace letterfield {

// A black screen that hides the desktop while the display is measured and switched.
class TSplash : public QWidget {
    Q_OBJECT
public:
    TSplash();

private:
    void FormCreate();
};

}
