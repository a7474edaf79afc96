#pragma once

#include <QMessageBox>

namespace platform {

// A message box whose text Ctrl+C copies, as the old desktop's own boxes let their users keep
// what they said.
class CopyingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}
