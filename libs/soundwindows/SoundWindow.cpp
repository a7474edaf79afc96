/*
 * Gives a small sound window its buttons, its activation rule and its shutdown. The arrow buttons
 * all go through moveBy, which moves the window and then calls the movedTo hook. The close button
 * goes through close, so closeEvent is where the sound is shut down and the program ended. The
 * constructor does not call FormCreate, so a derived class has to do that to get the window
 * placed.
 */
#include "soundwindows/SoundWindow.h"

#include "platform/Random.h"
#include "soundwindows/FormActivation.h"
#include "soundwindows/SoundStartup.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace soundwindows {

SoundWindow::SoundWindow(const QString& title)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(title);
    dressSoundWindow(this);

    ImageButtonClose = makeCloseButton(this);
    const ArrowPad pad = makeArrowPad(this);
    PanelJoystick = pad.PanelJoystick;
    ImageButtonLeft = pad.ImageButtonLeft;
    ImageButtonRight = pad.ImageButtonRight;
    ImageButtonTop = pad.ImageButtonTop;
    ImageButtonBottom = pad.ImageButtonBottom;
    connect(ImageButtonClose, &platform::Image::clicked, this, &SoundWindow::ImageButtonCloseClick);
    connect(ImageButtonLeft, &platform::Image::clicked, this, &SoundWindow::ImageButtonLeftClick);
    connect(ImageButtonRight, &platform::Image::clicked, this, &SoundWindow::ImageButtonRightClick);
    connect(ImageButtonTop, &platform::Image::clicked, this, &SoundWindow::ImageButtonTopClick);
    connect(ImageButtonBottom, &platform::Image::clicked, this, &SoundWindow::ImageButtonBottomClick);
}

void SoundWindow::Error(const char* Message)
{
    // The qualified name is needed: inside the class, plain Error would find this member instead
    // of the free function.
    soundwindows::Error(this, Message);
}

bool SoundWindow::event(QEvent* event)
{
    // formActivated must see each activation to remember the last form, and its answer keeps
    // FormActivate from running again on a return from a message box.
    if (event->type() == QEvent::WindowActivate && formActivated(this))
        FormActivate();
    return QWidget::event(event);
}

void SoundWindow::closeEvent(QCloseEvent* event)
{
    // A window can get more than one close event; the flag lets FormClose free the stream and the
    // library just once.
    if (!Closed) {
        Closed = true;
        FormClose();
    }
    event->accept();
    // The window is the program's main window: closing it ends the program.
    QCoreApplication::quit();
}

void SoundWindow::FormCreate()
{
    platform::Randomize();
    placeSoundWindow(this, PanelJoystick, ImageButtonClose);
}

bool SoundWindow::startSound()
{
    // The callback sends each failure to Error, which shows a modal box, so startSound returns
    // after the user has dismissed it.
    return soundwindows::startSound(this, [this](const char* message) { Error(message); });
}

void SoundWindow::FormClose()
{
    closeSound({ Stream });
}

void SoundWindow::ImageButtonCloseClick()
{
    close();
}

void SoundWindow::moveBy(Arrow arrow)
{
    const QPoint to = arrowMove(arrow, pos(), size());
    move(to);
    // The hook gets the place that was asked for, not one read back from the window system.
    movedTo(to);
}

void SoundWindow::movedTo(QPoint) { }

void SoundWindow::ImageButtonLeftClick() { moveBy(Arrow::Left); }
void SoundWindow::ImageButtonRightClick() { moveBy(Arrow::Right); }
void SoundWindow::ImageButtonTopClick() { moveBy(Arrow::Top); }
void SoundWindow::ImageButtonBottomClick() { moveBy(Arrow::Bottom); }

}
