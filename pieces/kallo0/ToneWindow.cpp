/*
 * Synthesises a tone on the fly and lets a timer wander its pitch and volume. The audio library
 * pulls blocks of samples through ToneStreamProc, while Timer2 draws a new step and stores it in
 * the shared atomics, so a change is heard without restarting the stream. FormActivate creates the
 * stream and resets the tone before playing it. A second timer counts up the label, whose click
 * starts the sibling program.
 */
#include "kallo0/ToneWindow.h"

#include "platform/ProgramFolder.h"
#include "platform/Random.h"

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
// Has to equal the rate given to BASS_StreamCreate, or the pitch shifts.
constexpr double SampleRate = 44100.0;

// sin(pi * phase) in extended precision. The whole half periods come off first, exactly (in
// double), and only flip the sign: the argument left lies in 0..pi, where the processor's own
// sine is exact to the extended format and many times faster than the library's general one.
long double sinPi(double phase)
{
    // Phase 1.5 gives whole 1 and an argument of pi/2, so s is 1; whole is odd and the result is
    // -1, which is sin(1.5 pi). Rounding down keeps the argument non-negative for a negative phase
    // too.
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
    // The value first read is kept apart from the running phase, because the exchange at the end
    // succeeds only if Phase still holds it.
    double start = Phase.load(std::memory_order_relaxed);
    double phase = start;
    for (DWORD k = 0; k < values; ++k) {
        const long double s = sinPi(phase) * static_cast<long double>(Amplitude.load(std::memory_order_relaxed));
        // Truncates toward zero, then keeps the low 16 bits: -1.7 becomes -1, stored as 0xFFFF. An
        // amplitude of 20000 stays within the 16-bit range, so nothing wraps.
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<long>(s) & 0xFFFF));
        std::memcpy(bytes + 2 * k, &value, 2);
        // At 75, one second of 88200 interleaved values advances the phase by 150 half periods,
        // which is 75 full waves in each channel.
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
    // Most steps last 1 to 10 ms; one in ten holds the tone, or the silence, for 1000 to 10999 ms.
    if (r(10) == 0)
        change.Interval = 1000 + r(10000);
    if (r(2) == 0)
        frequency = frequency + r(10);
    else
        frequency = frequency - r(10);
    if (frequency < 1)
        frequency = 1;
    // The starting 75 lies above this limit: the first step lowers it to 66 at the least, so it
    // lands on 50 and stays within 1 to 50 from then on.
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
    // A press dragged off the label and released elsewhere does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

ToneWindow::ToneWindow()
    : SoundWindow(QStringLiteral("Orvane - Kallo 0"))
{
    LabelKallo = new ClickLabel(labelText(1), this);
    QFont labelFont(QStringLiteral("Verdana"), 8);
    LabelKallo->setFont(labelFont);
    QPalette labelPalette = LabelKallo->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    LabelKallo->setPalette(labelPalette);
    LabelKallo->setCursor(Qt::PointingHandCursor);
    LabelKallo->adjustSize();
    connect(LabelKallo, &ClickLabel::clicked, this, &ToneWindow::LabelKalloClick);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &ToneWindow::Timer1Timer);
    Timer2 = new QTimer(this);
    connect(Timer2, &QTimer::timeout, this, &ToneWindow::Timer2Timer);

    // Needs the label and Timer2 to exist already, since it places the one and sets the interval
    // of the other.
    FormCreate();
    Timer1->start();
    Timer2->start();
}

void ToneWindow::FormCreate()
{
    SoundWindow::FormCreate();
    LabelKallo->move(89, -5);
    LabelNumber = 1;
    Timer2->setInterval(1000 + platform::Random(10000));
    startSound();
}

void ToneWindow::FormActivate()
{
    Stream = BASS_StreamCreate(44100, 0, ToneStreamProc, 0);
    if (Stream == 0) {
        Error("Could not create user stream");
        return;
    }
    // Reset before playback starts, so that a new stream does not continue the phase or pitch of
    // an earlier one.
    Phase.store(0.0);
    Frequency.store(75.0);
    Amplitude.store(20000.0);
    if (!BASS_StreamPlay(Stream, 0, 0))
        Error("Could not start stream playback");
}

void ToneWindow::Timer1Timer()
{
    LabelNumber = LabelNumber + 1;
    LabelKallo->setText(labelText(LabelNumber));
    // The label does not grow by itself: without this, "Kallo 10" would be cut to the width of
    // "Kallo 9".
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

}
