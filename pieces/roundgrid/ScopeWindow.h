#pragma once

// The small stay-on-top scope window above the circle: it plays "Data.wav" silently in a loop and
// draws its trace, and replays it audibly at random rates and volumes. Escape stops all sound and
// hides it; the program goes on.

#include "audioengine/AudioEngine.h"
#include "soundwindows/PaintBox.h"
#include "soundwindows/SampleBlock.h"

#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace roundgrid {

// The scope window's place: a square of side Screen.Height div 7 (the circle's radius), centred
// across, its lower edge on the top of the circle.
QRect scopeGeometry(QSize screen);

class ScopeWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScopeWindow(QWidget* owner = nullptr);
    ~ScopeWindow() override;

    // The sound error box, owned by this window.
    void Error(const char* Message);

signals:
    // An activation has started the window's streams.
    void StreamsStarted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void TimerRenderTimer();
    void Timer1Timer();
    void FormKeyPress(char Key);
    void FormClose();

    void releaseFinished();

    soundwindows::PaintBox* PaintFrame { nullptr };
    QTimer* TimerRender { nullptr };
    QTimer* Timer1 { nullptr };

    // The two copies of the sound file: one drawn, one heard.
    StreamHandle ScopeStream { 0 };
    StreamHandle SoundStream { 0 };
    soundwindows::SampleBlock Block {};
    std::vector<StreamHandle> Finishing; // audible streams of earlier activations, still playing
    bool ShowingError { false };
    QElapsedTimer SinceErrorBox;
    bool Closed { false };
};

}
