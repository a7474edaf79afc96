/*
 * Puts the box's main text on the clipboard for the platform's copy shortcut and passes other keys
 * to QMessageBox.
 */
#include "platform/toolkit/CopyingMessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

void CopyingMessageBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(text());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

}
