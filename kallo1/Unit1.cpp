/*
 * Plays Data.mp3 in a loop and draws its wave in a small window that gets pushed about the screen.
 * The constructor builds the controls, FormCreate lays them out and starts the sound, and the
 * first activation opens the stream. From then on TimerRender draws the samples while the stream
 * plays. Clicks and TimerJoystick share the same four arrow handlers, and a window pushed far
 * enough out closes, which releases the sound and ends the program.
 */
#include "kallo1/Unit1.h"

#include "kallo0/FormActivation.h"
#include "kallo0/Unit1.h"
#include "platform/Arithmetic.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "sound/SoundStartup.h"
#include "sound/osc_vis.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace kallo1 {

// 0 until FormActivate opens the file; the drawing and the closing both read it.
StreamHandle Stream = 0;

// True once a gap of more than one window size lies between the window and the screen's edge. For
// 256 x 81 on 1024 x 768, x may run from -512 to 1280 and y from -162 to 849; the limits
// themselves still count as inside.
bool offScreen(QPoint position, QSize size, QSize screen)
{
    return position.x() < -2 * size.width() || position.x() > screen.width() + size.width()
        || position.y() < -2 * size.height() || position.y() > screen.height() + size.height();
}

TForm1::TForm1()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Orvane"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, sound::colourOf(sound::clSilver));
    setPalette(palette);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    PaintFrame = new sound::PaintBox(this);
    PaintFrame->Color = sound::clSilver; // taken from the window
    ImageButtonClose = kallo0::makeImageButton(this, QStringLiteral(":/kallo0/ImageButtonClose.bmp"));
    PanelJoystick = new QWidget(this);
    PanelJoystick->resize(69, 69);
    ImageButtonLeft = kallo0::makeImageButton(PanelJoystick, QStringLiteral(":/kallo0/ImageButtonLeft.bmp"));
    ImageButtonRight = kallo0::makeImageButton(PanelJoystick, QStringLiteral(":/kallo0/ImageButtonRight.bmp"));
    ImageButtonTop = kallo0::makeImageButton(PanelJoystick, QStringLiteral(":/kallo0/ImageButtonTop.bmp"));
    ImageButtonBottom = kallo0::makeImageButton(PanelJoystick, QStringLiteral(":/kallo0/ImageButtonBottom.bmp"));
    ImageButtonLeft->move(0, 22);
    ImageButtonRight->move(44, 22);
    ImageButtonTop->move(22, 0);
    ImageButtonBottom->move(22, 44);
    connect(ImageButtonClose, &platform::Image::clicked, this, &TForm1::ImageButtonCloseClick);
    connect(ImageButtonLeft, &platform::Image::clicked, this, &TForm1::ImageButtonLeftClick);
    connect(ImageButtonRight, &platform::Image::clicked, this, &TForm1::ImageButtonRightClick);
    connect(ImageButtonTop, &platform::Image::clicked, this, &TForm1::ImageButtonTopClick);
    connect(ImageButtonBottom, &platform::Image::clicked, this, &TForm1::ImageButtonBottomClick);

    TimerRender = new QTimer(this);
    // About thirty drawings a second.
    TimerRender->setInterval(33);
    connect(TimerRender, &QTimer::timeout, this, &TForm1::TimerRenderTimer);
    TimerJoystick = new QTimer(this);
    // The first push comes after two seconds; TimerJoystickTimer then lengthens the wait.
    TimerJoystick->setInterval(2000);
    connect(TimerJoystick, &QTimer::timeout, this, &TForm1::TimerJoystickTimer);

    // Needs the controls above, whose sizes it reads; the timers start only after it.
    FormCreate();
    TimerRender->start();
    TimerJoystick->start();
}

void TForm1::FormCreate()
{
    platform::Randomize();
    const platform::ScreenInfo screen = platform::Screen();
    setFixedSize(256, 81);
    move(platform::Div(screen.Width - 256, 2), platform::Div(screen.Height - 81, 2));
    // The same margin on both axes, taken from the height: (81 - 69) / 2 = 6, so the scope begins
    // at x = 75 and is 181 wide.
    PanelJoystick->move(platform::Div(81 - PanelJoystick->height(), 2), platform::Div(81 - PanelJoystick->height(), 2));
    ImageButtonClose->move(width() - ImageButtonClose->width(), 0);
    const int paintLeft = PanelJoystick->x() + PanelJoystick->width();
    const int paintTop = ImageButtonClose->height();
    PaintFrame->setGeometry(paintLeft, paintTop, width() - paintLeft, height() - paintTop);
    // When the sound does not start, no oscilloscope is made here, and TimerRenderTimer has
    // nothing to draw with.
    if (sound::startSound(this, [this](const char* message) { Error(message); })) {
        sound::Oscilloscope = std::make_unique<sound::TOscilloscope>(PaintFrame->width(), PaintFrame->height(), sound::Orientation::Horizontal);
        sound::Oscilloscope->DrawMode = 0;
        sound::Oscilloscope->BackgroundColor = PaintFrame->Color;
    }
}

bool TForm1::event(QEvent* event)
{
    // The order matters: formActivated records the form, so it must be asked only on an
    // activation. Coming back to this same form after another program does not open a second
    // stream.
    if (event->type() == QEvent::WindowActivate && kallo0::formActivated(this))
        FormActivate();
    return QWidget::event(event);
}

void TForm1::FormActivate()
{
    // Kept in a variable so that the bytes behind constData() outlive the call.
    const QByteArray Path = platform::ProgramFile(QStringLiteral("Data.mp3")).toLocal8Bit();
    Stream = BASS_StreamCreateFile(0, Path.constData(), 0, 0, 0);
    BASS_ChannelSetAttributes(Stream, 1000, 0, 0);
    // A file that could not be opened leaves Stream at 0, and the failure is reported here.
    if (!BASS_StreamPlay(Stream, 0, STREAM_LOOP))
        Error("Can't play stream");
}

void TForm1::TimerRenderTimer()
{
    if (!sound::Oscilloscope || BASS_ChannelIsActive(Stream) != STREAM_PLAYING)
        return;
    // Zeroed first, so samples the call does not fill are drawn as silence.
    sound::SampleBlock block {};
    BASS_ChannelGetData(Stream, block.data(), 2048);
    sound::Oscilloscope->DrawFrame(*PaintFrame, block, 0, 50);
}

void TForm1::TimerJoystickTimer()
{
    // Between 30 and just under 45 seconds until the next push.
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
    // Stands for the draw of 3, the last of the four.
    default:
        ImageButtonBottomClick();
        break;
    }
}

// Every push, by hand or by timer, passes here, so the timer alone can also carry the window out
// and end the program. From the centre of a 1024 x 768 screen, the seventh push in one direction
// closes it: leftwards x goes from 384 to -519, past -512.
void TForm1::moveBy(kallo0::Arrow arrow)
{
    const QPoint to = kallo0::arrowMove(arrow, pos(), size());
    move(to);
    const platform::ScreenInfo screen = platform::Screen();
    // Tests the position asked for, not pos(), so the result does not depend on where the window
    // system puts the window.
    if (offScreen(to, size(), QSize(screen.Width, screen.Height)))
        close();
}

void TForm1::ImageButtonLeftClick() { moveBy(kallo0::Arrow::Left); }
void TForm1::ImageButtonRightClick() { moveBy(kallo0::Arrow::Right); }
void TForm1::ImageButtonTopClick() { moveBy(kallo0::Arrow::Top); }
void TForm1::ImageButtonBottomClick() { moveBy(kallo0::Arrow::Bottom); }

void TForm1::ImageButtonCloseClick()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A close event may come more than once, and the sound must be released only the first time.
    if (!Closed) {
        Closed = true;
        FormClose();
    }
    event->accept();
    // The scope window is the program's main window: closing it ends the program.
    QCoreApplication::quit();
}

void TForm1::FormClose()
{
    // Stream is still 0 here if the window was never activated.
    sound::closeSound({ Stream });
}

void TForm1::Error(const char* Message)
{
    // Shared by FormActivate and by startSound, which receives it as a callback.
    sound::Error(this, Message);
}

}
