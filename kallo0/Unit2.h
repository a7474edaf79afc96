#pragma once

#include <QLabel>
#include <QWidget>

namespace kallo0 {

// The full-screen navy backdrop behind the sound windows, with a hidden label carrying the
// author's address.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();

protected:
    bool event(QEvent* event) override;

private:
    void FormCreate();

    QLabel* Label1 = nullptr;
};

}
