/*
 * Sets up the navy backdrop and its hidden label, and records the backdrop's activations.
 */
#include "kallo0/Unit2.h"

#include "kallo0/FormActivation.h"
#include "platform/Screen.h"
#include "sound/PaintBox.h"

#include <QEvent>

namespace kallo0 {

TForm2::TForm2()
    : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Form2"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, sound::colourOf(sound::clNavy));
    setPalette(palette);
    Label1 = new QLabel(QStringLiteral("orvane.example"), this);
    Label1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, sound::colourOf(sound::clSilver));
    Label1->setPalette(labelPalette);
    Label1->adjustSize();
    Label1->hide();
    FormCreate();
}

void TForm2::FormCreate()
{
    // Needs the height adjustSize() gave: a label 13 high on a 768 screen goes to y = 745.
    Label1->move(10, platform::Screen().Height - Label1->height() - 10);
}

bool TForm2::event(QEvent* event)
{
    // The answer is not needed; the call records this form, so that another form activated next
    // counts as a change.
    if (event->type() == QEvent::WindowActivate)
        formActivated(this);
    return QWidget::event(event);
}

}
