#pragma once

// The full-screen navy backdrop behind the sound windows, with a hidden label carrying the
// author's address.

#include <QLabel>
#include <QWidget>

namespace soundwindows {

class Backdrop : public QWidget {
    Q_OBJECT
public:
    Backdrop();

protected:
    bool event(QEvent* event) override;

private:
    void FormCreate();

    QLabel* Label1 = nullptr;
};

}
