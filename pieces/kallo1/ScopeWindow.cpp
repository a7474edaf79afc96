#include "kallo1/ScopeWindow.h"

#include "soundwindows/FormActivation.h"
#include "soundwindows/ArrowPad.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "sound/SoundStartup.h"
#include "sound/OscilloscopeRenderer.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace kallo1 {

StreamHandle Stream = 0;

bool offScreen(QPoint position, QSize size, QSize screen)
{
    return position.x() < -2 * size.width() || position.x() > screen.width() + size.width()
        || position.y() < -2 * size.height() || position.y() > screen.height() + size.height();
}

ScopeWindow::ScopeWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Orvane"));
    soundwindows::dressSoundWindow(this);

    PaintFrame = new sound::PaintBox(this);
    PaintFrame->Color = sound::clSilver; // taken from the window
    ImageButtonClose = soundwindows::makeCloseButton(this);
    const soundwindows::ArrowPad pad = soundwindows::makeArrowPad(this);
    PanelJoystick = pad.PanelJoystick;
    ImageButtonLeft = pad.ImageButtonLeft;
    ImageButtonRight = pad.ImageButtonRight;
    ImageButtonTop = pad.ImageButtonTop;
    ImageButtonBottom = pad.ImageButtonBottom;
    connect(ImageButtonClose, &platform::Image::clicked, this, &ScopeWindow::ImageButtonCloseClick);
    connect(ImageButtonLeft, &platform::Image::clicked, this, &ScopeWindow::ImageButtonLeftClick);
    connect(ImageButtonRight, &platform::Image::clicked, this, &ScopeWindow::ImageButtonRightClick);
    connect(ImageButtonTop, &platform::Image::clicked, this, &ScopeWindow::ImageButtonTopClick);
    connect(ImageButtonBottom, &platform::Image::clicked, this, &ScopeWindow::ImageButtonBottomClick);

    TimerRender = new QTimer(this);
    TimerRender->setInterval(33);
    connect(TimerRender, &QTimer::timeout, this, &ScopeWindow::TimerRenderTimer);
    TimerJoystick = new QTimer(this);
    TimerJoystick->setInterval(2000);
    connect(TimerJoystick, &QTimer::timeout, this, &ScopeWindow::TimerJoystickTimer);

    FormCreate();
    TimerRender->start();
    TimerJoystick->start();
}

void ScopeWindow::FormCreate()
{
    platform::Randomize();
    soundwindows::placeSoundWindow(this, PanelJoystick, ImageButtonClose);
    const int paintLeft = PanelJoystick->x() + PanelJoystick->width();
    const int paintTop = ImageButtonClose->height();
    PaintFrame->setGeometry(paintLeft, paintTop, width() - paintLeft, height() - paintTop);
    if (sound::startSound(this, [this](const char* message) { Error(message); })) {
        sound::Oscilloscope = std::make_unique<sound::OscilloscopeRenderer>(PaintFrame->width(), PaintFrame->height(), sound::Orientation::Horizontal);
        sound::Oscilloscope->DrawMode = 0;
        sound::Oscilloscope->BackgroundColor = PaintFrame->Color;
    }
}

bool ScopeWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && soundwindows::formActivated(this))
        FormActivate();
    return QWidget::event(event);
}

void ScopeWindow::FormActivate()
{
    const QByteArray Path = platform::ProgramFile(QStringLiteral("Data.mp3")).toLocal8Bit();
    Stream = BASS_StreamCreateFile(0, Path.constData(), 0, 0, 0);
    BASS_ChannelSetAttributes(Stream, 1000, 0, 0);
    if (!BASS_StreamPlay(Stream, 0, STREAM_LOOP))
        Error("Can't play stream");
}

void ScopeWindow::TimerRenderTimer()
{
    if (!sound::Oscilloscope || BASS_ChannelIsActive(Stream) != STREAM_PLAYING)
        return;
    sound::SampleBlock block {};
    BASS_ChannelGetData(Stream, block.data(), 2048);
    sound::Oscilloscope->DrawFrame(*PaintFrame, block, 0, 50);
}

void ScopeWindow::TimerJoystickTimer()
{
    TimerJoystick->setInterval(30000 + platform::Random(15000));
    switch (platform::Random(4)) {
    case 0:
        ImageButtonLeftClick();
        break;
    case 1:
        ImageButtonRightClick();
        break;
    case 2:
        ImageButtonTopClick();
        break;
    default:
        ImageButtonBottomClick();
        break;
    }
}

void ScopeWindow::moveBy(soundwindows::Arrow arrow)
{
    const QPoint to = soundwindows::arrowMove(arrow, pos(), size());
    move(to);
    const platform::ScreenInfo screen = platform::Screen();
    if (offScreen(to, size(), QSize(screen.Width, screen.Height)))
        close();
}

void ScopeWindow::ImageButtonLeftClick() { moveBy(soundwindows::Arrow::Left); }
void ScopeWindow::ImageButtonRightClick() { moveBy(soundwindows::Arrow::Right); }
void ScopeWindow::ImageButtonTopClick() { moveBy(soundwindows::Arrow::Top); }
void ScopeWindow::ImageButtonBottomClick() { moveBy(soundwindows::Arrow::Bottom); }

void ScopeWindow::ImageButtonCloseClick()
{
    close();
}

void ScopeWindow::closeEvent(QCloseEvent* event)
{
    if (!Closed) {
        Closed = true;
        FormClose();
    }
    event->accept();
    // The scope window is the program's main window: closing it ends the program.
    QCoreApplication::quit();
}

void ScopeWindow::FormClose()
{
    sound::closeSound({ Stream });
}

void ScopeWindow::Error(const char* Message)
{
    sound::Error(this, Message);
}

}
