#include "gallery/FlashWarningBox.h"

#include "catalogue/FlashWarning.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace gallery {

namespace {
// A box whose text Ctrl+C copies, as the desktops' own boxes let one keep what they said.
class WarningBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(text());
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};
}

bool FlashWarningRead(const catalogue::Piece& piece, QWidget* parent)
{
    const QString warning = catalogue::FlashWarning(piece);
    if (warning.isEmpty())
        return true;
    WarningBox box(QMessageBox::Warning, QStringLiteral("Avertissement"), QStringLiteral("« %1 » : %2").arg(piece.title, warning),
        QMessageBox::NoButton, parent);
    QPushButton* start = box.addButton(catalogue::StartAfterWarning(), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
    box.setDefaultButton(start);
    box.exec();
    return box.clickedButton() == start;
}

}
