/*
 * Builds a frameless navy window that holds a hidden silver label. On activation it just tells
 * formActivated about itself, so that a sound window activated afterwards counts as newly
 * activated.
 */
#include "soundwindows/Backdrop.h"

#include "platform/toolkit/Screen.h"
#include "soundwindows/FormActivation.h"
#include "soundwindows/PaintBox.h"

#include <QEvent>

namespace soundwindows {

Backdrop::Backdrop()
    : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Form2"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourOf(clNavy));
    setPalette(palette);
    Label1 = new QLabel(QStringLiteral("orvane.example"), this);
    Label1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, colourOf(clSilver));
    Label1->setPalette(labelPalette);
    // The label takes its final height here, before FormCreate uses that height to set it 10
    // pixels above the screen's bottom edge.
    Label1->adjustSize();
    Label1->hide();
    FormCreate();
}

void Backdrop::FormCreate()
{
    Label1->move(10, platform::Screen().Height - Label1->height() - 10);
}

bool Backdrop::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        formActivated(this);
    return QWidget::event(event);
}

}
