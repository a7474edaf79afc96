#pragma once

// The small scope window: "Data.mp3" plays slowed down and silent, looping, and its waveform is
// drawn as an oscilloscope trace; the arrow buttons move the window, and so does a timer at random;
// a window pushed off the screen closes, which ends the program.

#include "soundwindows/ArrowPad.h"
#include "platform/Image.h"
#include "sound/AudioEngine.h"
#include "sound/PaintBox.h"

#include <QTimer>
#include <QWidget>

namespace kallo1 {

// The file stream of "Data.mp3"; 0 when it could not be opened.
extern StreamHandle Stream;

// Whether a window at this place has gone far enough off the screen to close: more than twice
// its width off the left, more than its width past the right, twice its height above, its height
// below.
bool offScreen(QPoint position, QSize size, QSize screen);

class ScopeWindow : public QWidget {
    Q_OBJECT
public:
    ScopeWindow();

    void Error(const char* Message);

    sound::PaintBox* paintFrame() const { return PaintFrame; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void TimerRenderTimer();
    void TimerJoystickTimer();
    void ImageButtonCloseClick();
    void ImageButtonLeftClick();
    void ImageButtonRightClick();
    void ImageButtonTopClick();
    void ImageButtonBottomClick();
    void moveBy(soundwindows::Arrow arrow);

    sound::PaintBox* PaintFrame = nullptr;
    platform::Image* ImageButtonClose = nullptr;
    QWidget* PanelJoystick = nullptr;
    platform::Image* ImageButtonLeft = nullptr;
    platform::Image* ImageButtonRight = nullptr;
    platform::Image* ImageButtonTop = nullptr;
    platform::Image* ImageButtonBottom = nullptr;
    QTimer* TimerRender = nullptr;
    QTimer* TimerJoystick = nullptr;
    bool Closed = false;
};

}
