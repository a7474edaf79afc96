#pragma once

// The small scope window: "Data.mp3" plays slowed down and silent, looping, and its waveform is
// drawn as an oscilloscope trace; the arrow buttons move the window, and so does a timer at random;
// a window pushed off the screen closes, which ends the program.

#include "soundwindows/PaintBox.h"
#include "soundwindows/SoundWindow.h"

#include <QTimer>

namespace kallo1 {

// Whether a window at this place has gone far enough off the screen to close: more than twice
// its width off the left, more than its width past the right, twice its height above, its height
// below.
bool offScreen(QPoint position, QSize size, QSize screen);

class ScopeWindow : public soundwindows::SoundWindow {
    Q_OBJECT
public:
    ScopeWindow();

    soundwindows::PaintBox* paintFrame() const { return PaintFrame; }

private:
    void FormCreate();
    // Plays the file stream of "Data.mp3" (Stream stays 0 when it could not be opened).
    void FormActivate() override;
    void TimerRenderTimer();
    void TimerJoystickTimer();
    void movedTo(QPoint position) override;

    soundwindows::PaintBox* PaintFrame = nullptr;
    QTimer* TimerRender = nullptr;
    QTimer* TimerJoystick = nullptr;
};

}
