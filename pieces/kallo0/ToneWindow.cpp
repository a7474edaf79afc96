#include "kallo0/ToneWindow.h"

#include "soundwindows/FormActivation.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
#include "sound/SoundStartup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <cmath>
#include <cstring>

namespace kallo0 {

std::atomic<double> Phase { 0.0 };
std::atomic<double> Frequency { 75.0 };
std::atomic<double> Amplitude { 20000.0 };

namespace {

constexpr long double ExtendedPi = 3.141592653589793238462643383279502884L;
constexpr double SampleRate = 44100.0;

// sin(pi * phase) in extended precision. The whole half periods come off first, exactly (in
// double), and only flip the sign: the argument left lies in 0..pi, where the processor's own
// sine is exact to the extended format and many times faster than the library's general one.
long double sinPi(double phase)
{
    const double whole = std::floor(phase);
    const long double x = ExtendedPi * static_cast<long double>(phase - whole);
    long double s;
#if defined(__x86_64__) || defined(__i386__)
    __asm__("fsin" : "=t"(s) : "0"(x));
#else
    s = std::sin(x);
#endif
    return (static_cast<std::int64_t>(whole) & 1) != 0 ? -s : s;
}

}

DWORD ToneStreamProc(StreamHandle, void* Buffer, DWORD Length, DWORD)
{
    auto* bytes = static_cast<unsigned char*>(Buffer);
    const DWORD values = Length / 2;
    double start = Phase.load(std::memory_order_relaxed);
    double phase = start;
    for (DWORD k = 0; k < values; ++k) {
        const long double s = sinPi(phase) * static_cast<long double>(Amplitude.load(std::memory_order_relaxed));
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<long>(s) & 0xFFFF));
        std::memcpy(bytes + 2 * k, &value, 2);
        phase = phase + Frequency.load(std::memory_order_relaxed) / SampleRate;
    }
    // A reset from the user-interface thread during this call wins over the call's advance.
    Phase.compare_exchange_strong(start, phase, std::memory_order_relaxed);
    return Length;
}

ToneChange Timer2Step(double frequency, const std::function<int(int)>& r)
{
    ToneChange change;
    change.Interval = 1 + r(10);
    if (r(10) == 0)
        change.Interval = 1000 + r(10000);
    if (r(2) == 0)
        frequency = frequency + r(10);
    else
        frequency = frequency - r(10);
    if (frequency < 1)
        frequency = 1;
    if (frequency > 50)
        frequency = 50;
    change.Frequency = frequency;
    change.Amplitude = r(2) == 0 ? 20000.0 : 0.0;
    return change;
}

QString labelText(int number)
{
    return QStringLiteral("Kallo ") + QString::number(number);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

ToneWindow::ToneWindow()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Orvane - Kallo 0"));
    soundwindows::dressSoundWindow(this);

    LabelKallo = new ClickLabel(labelText(1), this);
    QFont labelFont(QStringLiteral("Verdana"), 8);
    LabelKallo->setFont(labelFont);
    QPalette labelPalette = LabelKallo->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    LabelKallo->setPalette(labelPalette);
    LabelKallo->setCursor(Qt::PointingHandCursor);
    LabelKallo->adjustSize();
    connect(LabelKallo, &ClickLabel::clicked, this, &ToneWindow::LabelKalloClick);

    ImageButtonClose = soundwindows::makeCloseButton(this);
    const soundwindows::ArrowPad pad = soundwindows::makeArrowPad(this);
    PanelJoystick = pad.PanelJoystick;
    ImageButtonLeft = pad.ImageButtonLeft;
    ImageButtonRight = pad.ImageButtonRight;
    ImageButtonTop = pad.ImageButtonTop;
    ImageButtonBottom = pad.ImageButtonBottom;
    connect(ImageButtonClose, &platform::Image::clicked, this, &ToneWindow::ImageButtonCloseClick);
    connect(ImageButtonLeft, &platform::Image::clicked, this, &ToneWindow::ImageButtonLeftClick);
    connect(ImageButtonRight, &platform::Image::clicked, this, &ToneWindow::ImageButtonRightClick);
    connect(ImageButtonTop, &platform::Image::clicked, this, &ToneWindow::ImageButtonTopClick);
    connect(ImageButtonBottom, &platform::Image::clicked, this, &ToneWindow::ImageButtonBottomClick);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &ToneWindow::Timer1Timer);
    Timer2 = new QTimer(this);
    connect(Timer2, &QTimer::timeout, this, &ToneWindow::Timer2Timer);

    FormCreate();
    Timer1->start();
    Timer2->start();
}

void ToneWindow::FormCreate()
{
    platform::Randomize();
    soundwindows::placeSoundWindow(this, PanelJoystick, ImageButtonClose);
    LabelKallo->move(89, -5);
    LabelNumber = 1;
    Timer2->setInterval(1000 + platform::Random(10000));
    sound::startSound(this, [this](const char* message) { Error(message); });
}

bool ToneWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && soundwindows::formActivated(this))
        FormActivate();
    return QWidget::event(event);
}

void ToneWindow::FormActivate()
{
    Stream = BASS_StreamCreate(44100, 0, ToneStreamProc, 0);
    if (Stream == 0) {
        Error("Could not create user stream");
        return;
    }
    Phase.store(0.0);
    Frequency.store(75.0);
    Amplitude.store(20000.0);
    if (!BASS_StreamPlay(Stream, 0, 0))
        Error("Could not start stream playback");
}

void ToneWindow::closeEvent(QCloseEvent* event)
{
    if (!Closed) {
        Closed = true;
        FormClose();
    }
    event->accept();
    // The tone window is the program's main window: closing it ends the program.
    QCoreApplication::quit();
}

void ToneWindow::FormClose()
{
    sound::closeSound({ Stream });
}

void ToneWindow::Timer1Timer()
{
    LabelNumber = LabelNumber + 1;
    LabelKallo->setText(labelText(LabelNumber));
    LabelKallo->adjustSize();
}

void ToneWindow::Timer2Timer()
{
    const ToneChange change = Timer2Step(Frequency.load(), platform::Random);
    Timer2->setInterval(change.Interval);
    Frequency.store(change.Frequency);
    Amplitude.store(change.Amplitude);
}

void ToneWindow::LabelKalloClick()
{
    Executer(QStringLiteral("Kallo 1.exe"));
}

void ToneWindow::Executer(const QString& FileName)
{
    const QString Path = platform::joinPath(platform::ProgramFolder(), FileName);
    if (!QFileInfo(Path).isFile())
        return;
    // Started directly, without a shell: the path is one argument, whatever characters it holds.
    QProcess::startDetached(Path, {});
}

void ToneWindow::Error(const char* Message)
{
    sound::Error(this, Message);
}

void ToneWindow::ImageButtonCloseClick()
{
    close();
}

void ToneWindow::moveBy(soundwindows::Arrow arrow)
{
    move(soundwindows::arrowMove(arrow, pos(), size()));
}

void ToneWindow::ImageButtonLeftClick() { moveBy(soundwindows::Arrow::Left); }
void ToneWindow::ImageButtonRightClick() { moveBy(soundwindows::Arrow::Right); }
void ToneWindow::ImageButtonTopClick() { moveBy(soundwindows::Arrow::Top); }
void ToneWindow::ImageButtonBottomClick() { moveBy(soundwindows::Arrow::Bottom); }

}
