#pragma once

// The small tone window: a low tone that drifts and switches on and off, a counting label whose
// click starts the sibling program, a close button and four arrow buttons.

#include "audioengine/AudioEngine.h"
#include "soundwindows/SoundWindow.h"

#include <QLabel>
#include <QTimer>
#include <atomic>
#include <functional>

namespace kallo0 {

// The tone, shared between the user-interface thread and the audio thread without a lock: each
// value is read and written whole. Phase counts half periods: the sample is sin(pi * Phase).
extern std::atomic<double> Phase;
extern std::atomic<double> Frequency;
extern std::atomic<double> Amplitude;

// The user stream's procedure: fills Length div 2 16-bit values, left and right alternately, with
// the sine truncated toward zero, advancing Phase by Frequency / 44100 per value. Returns Length.
DWORD ToneStreamProc(StreamHandle Handle, void* Buffer, DWORD Length, DWORD User);

// One tick of Timer2: the next interval and the tone's new pitch and amplitude, from draws of
// r(N) (uniform in 0..N-1) made in a fixed order.
struct ToneChange {
    int Interval = 0;
    double Frequency = 0;
    double Amplitude = 0;
};
ToneChange Timer2Step(double frequency, const std::function<int(int)>& r);

// The label's text for a number.
QString labelText(int number);

// A label that reports a click of the left button released over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class ToneWindow : public soundwindows::SoundWindow {
    Q_OBJECT
public:
    ToneWindow();

    // Starts a program of the program folder by its file name; nothing when there is no such file.
    void Executer(const QString& FileName);

    int labelNumber() const { return LabelNumber; }

private:
    void FormCreate();
    void FormActivate() override;
    void Timer1Timer();
    void Timer2Timer();
    void LabelKalloClick();

    ClickLabel* LabelKallo = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    int LabelNumber = 1;
};

}
