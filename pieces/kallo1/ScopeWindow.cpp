/*
 * Plays a file as a source of samples and draws them as a moving trace. FormCreate lays out the
 * paint box and, once the sound has started, builds the shared renderer to its size; TimerRender
 * then fetches a block from the stream at each tick and hands it to that renderer. TimerJoystick
 * presses one of the four arrow handlers at random, and movedTo closes the window when it has
 * strayed too far.
 */
#include "kallo1/ScopeWindow.h"

#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/toolkit/Screen.h"
#include "soundwindows/OscilloscopeRenderer.h"

namespace kallo1 {

bool offScreen(QPoint position, QSize size, QSize screen)
{
    // For a window 200 wide on a screen 800 wide, x may run from -400 to 1000; -401 or 1001 closes
    // it.
    return position.x() < -2 * size.width() || position.x() > screen.width() + size.width()
        || position.y() < -2 * size.height() || position.y() > screen.height() + size.height();
}

ScopeWindow::ScopeWindow()
    : SoundWindow(QStringLiteral("Orvane"))
{
    PaintFrame = new soundwindows::PaintBox(this);
    PaintFrame->Color = soundwindows::clSilver; // taken from the window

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
    SoundWindow::FormCreate();
    const int paintLeft = PanelJoystick->x() + PanelJoystick->width();
    const int paintTop = ImageButtonClose->height();
    // Sized before the renderer is made, which takes its width and height from the box.
    PaintFrame->setGeometry(paintLeft, paintTop, width() - paintLeft, height() - paintTop);
    if (startSound()) {
        soundwindows::Oscilloscope = std::make_unique<soundwindows::OscilloscopeRenderer>(PaintFrame->width(), PaintFrame->height(), soundwindows::Orientation::Horizontal);
        soundwindows::Oscilloscope->DrawMode = 0;
        soundwindows::Oscilloscope->BackgroundColor = PaintFrame->Color;
    }
}

void ScopeWindow::FormActivate()
{
    const QByteArray Path = platform::ProgramFile(QStringLiteral("Data.mp3")).toLocal8Bit();
    Stream = BASS_StreamCreateFile(0, Path.constData(), 0, 0, 0);
    // Rate 1000, volume 0, centred: the volume silences the output, but the samples fetched for
    // drawing keep their height.
    BASS_ChannelSetAttributes(Stream, 1000, 0, 0);
    if (!BASS_StreamPlay(Stream, 0, STREAM_LOOP))
        Error("Can't play stream");
}

void ScopeWindow::TimerRenderTimer()
{
    // Without sound there is no renderer, so the tick draws nothing.
    if (!soundwindows::Oscilloscope || BASS_ChannelIsActive(Stream) != STREAM_PLAYING)
        return;
    // Zeroed first, so whatever the fetch leaves unfilled draws as silence.
    soundwindows::SampleBlock block {};
    BASS_ChannelGetData(Stream, block.data(), 2048);
    soundwindows::Oscilloscope->DrawFrame(*PaintFrame, block, 0, 50);
}

void ScopeWindow::TimerJoystickTimer()
{
    // The first move comes after the 2 seconds set at creation, later ones 30000 to 44999 ms
    // apart.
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

void ScopeWindow::movedTo(QPoint position)
{
    const platform::ScreenInfo screen = platform::Screen();
    if (offScreen(position, size(), QSize(screen.Width, screen.Height)))
        close();
}

}
