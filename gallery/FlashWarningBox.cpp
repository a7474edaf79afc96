/*
 * Holds the caller in a modal box until the person answers; startRun asks here before it changes
 * any state of the run.
 */
#include "gallery/FlashWarningBox.h"

#include "catalogue/FlashWarning.h"
#include "platform/toolkit/CopyingMessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace gallery {

bool FlashWarningRead(const catalogue::Piece& piece, QWidget* parent)
{
    const QString warning = catalogue::FlashWarning(piece);
    if (warning.isEmpty())
        return true;
    // One arg() call fills both places, so a title containing "%2" stays as written.
    platform::CopyingMessageBox box(QMessageBox::Warning, QStringLiteral("Avertissement"), QStringLiteral("« %1 » : %2").arg(piece.title, warning),
        QMessageBox::NoButton, parent);
    QPushButton* start = box.addButton(catalogue::StartAfterWarning(), QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole));
    box.setDefaultButton(start);
    box.exec();
    // Escape or closing the box counts as « Annuler », hence false.
    return box.clickedButton() == start;
}

}
