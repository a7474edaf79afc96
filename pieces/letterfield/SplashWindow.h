#pragma once

// A black screen that hides the desktop while the display is measured and switched.

#include <QWidget>

namespace letterfield {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();

private:
    void FormCreate();
};

}
