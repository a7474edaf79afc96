#include "roundgrid/ScopeWindow.h"

#include "platform/Arithmetic.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "platform/toolkit/Screen.h"
#include "soundwindows/OscilloscopeRenderer.h"
#include "soundwindows/SoundStartup.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace roundgrid {

namespace {

// Dismissing an error box gives the activation back to its owner; an activation this soon after
// one is that return, not the user's.
constexpr qint64 ErrorBoxReturn = 1000;

}

QRect scopeGeometry(QSize screen)
{
    const int s = platform::Div(screen.height(), 7);
    return { platform::Div(screen.width(), 2) - platform::Div(s, 2), platform::Div(screen.height(), 2) - 2 * s, s, s };
}

ScopeWindow::ScopeWindow(QWidget* owner)
    : QWidget(owner)
    , PaintFrame(new soundwindows::PaintBox(this))
    , TimerRender(new QTimer(this))
    , Timer1(new QTimer(this))
{
    // The stored layout: a black borderless stay-on-top window, its design place and size.
    setObjectName(QStringLiteral("Oscillo"));
    setWindowTitle(QStringLiteral("Oscillo"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setGeometry(704, 588, 444, 345);

    // The paint box fills the client area; only the render timer draws on it.
    PaintFrame->Color = soundwindows::clBlack;
    PaintFrame->setCursor(Qt::PointingHandCursor);
    PaintFrame->setGeometry(rect());

    TimerRender->setInterval(10);
    connect(TimerRender, &QTimer::timeout, this, &ScopeWindow::TimerRenderTimer);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &ScopeWindow::Timer1Timer);
    TimerRender->start();
    Timer1->start();

    FormCreate();
}

ScopeWindow::~ScopeWindow()
{
    // Escape on the round window ends the program without closing this window; the sound is
    // still released before the program goes.
    if (!Closed)
        soundwindows::closeSound({ ScopeStream, SoundStream });
}

void ScopeWindow::resizeEvent(QResizeEvent*)
{
    PaintFrame->setGeometry(rect());
}

void ScopeWindow::FormCreate()
{
    platform::Randomize();
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(scopeGeometry({ screen.Width, screen.Height }));
    PaintFrame->setGeometry(rect());

    if (!soundwindows::startSound(this, [this](const char* message) { Error(message); }))
        return;
    soundwindows::Oscilloscope = std::make_unique<soundwindows::OscilloscopeRenderer>(PaintFrame->width(), PaintFrame->height(), soundwindows::Orientation::Vertical);
    soundwindows::Oscilloscope->DrawMode = 0;
    soundwindows::Oscilloscope->BackgroundColor = PaintFrame->Color;
    soundwindows::Oscilloscope->TraceColor = 0xFC0000;
}

void ScopeWindow::Error(const char* Message)
{
    // Only a box over the shown window hands the activation back to it when dismissed.
    const bool shown = isVisible();
    ShowingError = true;
    soundwindows::Error(this, Message);
    ShowingError = false;
    if (shown)
        SinceErrorBox.start();
}

void ScopeWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // A start that fails would otherwise report again at once on the activation that follows its
    // own box, for ever; it is retried when the user activates the window again.
    if (SinceErrorBox.isValid() && SinceErrorBox.elapsed() < ErrorBoxReturn) {
        SinceErrorBox.invalidate();
        return;
    }
    FormActivate();
}

void ScopeWindow::FormActivate()
{
    if (Closed || ShowingError)
        return;
    // Each activation starts afresh. The silent looping stream of the one before would play
    // unheard for the rest of the run: it is released now. Its audible stream may be playing a
    // replay: that one is let finish and released then.
    BASS_StreamFree(ScopeStream);
    if (BASS_ChannelIsActive(SoundStream) == STREAM_PLAYING)
        Finishing.push_back(SoundStream);
    else
        BASS_StreamFree(SoundStream);
    ScopeStream = 0;
    SoundStream = 0;

    const QByteArray path = platform::ProgramFile(QStringLiteral("Data.wav")).toLocal8Bit();
    ScopeStream = BASS_StreamCreateFile(0, path.constData(), 0, 0, 0);
    BASS_ChannelSetAttributes(ScopeStream, 5000, 0, 0);
    if (!BASS_StreamPlay(ScopeStream, 0, STREAM_LOOP)) {
        Error("Can't play stream");
        return;
    }
    SoundStream = BASS_StreamCreateFile(0, path.constData(), 0, 0, 0);
    BASS_ChannelSetAttributes(SoundStream, 2000 + platform::Random(3000), platform::Random(100), 0);
    emit StreamsStarted();
}

void ScopeWindow::releaseFinished()
{
    std::erase_if(Finishing, [](StreamHandle stream) {
        if (BASS_ChannelIsActive(stream) == STREAM_PLAYING)
            return false;
        BASS_StreamFree(stream);
        return true;
    });
}

void ScopeWindow::TimerRenderTimer()
{
    releaseFinished();
    if (BASS_ChannelIsActive(ScopeStream) != STREAM_PLAYING || !soundwindows::Oscilloscope)
        return;
    BASS_ChannelGetData(ScopeStream, Block.data(), 2048);
    soundwindows::Oscilloscope->DrawFrame(*PaintFrame, Block, 0, platform::Div(PaintFrame->width(), 2));
}

void ScopeWindow::Timer1Timer()
{
    // The old timers do not run with an interval of 0: such a draw stops the replays for good.
    const int interval = platform::Random(20000);
    if (interval == 0)
        Timer1->stop();
    else
        Timer1->setInterval(interval);
    // With no sound stream (its activation failed and said so) or a box still open, a replay
    // would only stack up more boxes.
    if (SoundStream == 0 || ShowingError)
        return;
    BASS_ChannelSetAttributes(SoundStream, 2000 + platform::Random(3000), platform::Random(100), 0);
    if (!BASS_StreamPlay(SoundStream, 0, 0))
        Error("Can't play stream");
}

void ScopeWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
    else if (!event->text().isEmpty())
        FormKeyPress(event->text().at(0).toLatin1());
}

void ScopeWindow::FormKeyPress(char Key)
{
    if (Key == 27)
        close();
}

void ScopeWindow::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void ScopeWindow::FormClose()
{
    if (Closed)
        return;
    Closed = true;
    soundwindows::closeSound({ ScopeStream, SoundStream });
    ScopeStream = 0;
    SoundStream = 0;
    Finishing.clear(); // released with the output
    // The output is gone: nothing is drawn or replayed any more.
    TimerRender->stop();
    Timer1->stop();
}

}
