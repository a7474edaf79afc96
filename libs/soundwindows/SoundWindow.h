#pragma once

// What both small sound windows are: frameless and on top, silver, 256 x 81 in the middle of the
// screen, with a close button and the arrow pad that moves them. Each is its program's main
// window and owns one stream, which its close handler frees with the output.

#include "audioengine/AudioEngine.h"
#include "platform/toolkit/Image.h"
#include "soundwindows/ArrowPad.h"

#include <QWidget>

namespace soundwindows {

class SoundWindow : public QWidget {
    Q_OBJECT
public:
    // The sound error box, owned by this window.
    void Error(const char* Message);

protected:
    explicit SoundWindow(const QString& title);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The start of both windows' FormCreate: the random generator seeded, the window, the arrow
    // pad and the close button in their places.
    void FormCreate();
    // Opens the output; its failures are reported through Error. True when it started.
    bool startSound();
    // Runs when the window is activated, by the old toolkit's rule (see FormActivation.h).
    virtual void FormActivate() = 0;
    void FormClose();
    void ImageButtonCloseClick();
    void ImageButtonLeftClick();
    void ImageButtonRightClick();
    void ImageButtonTopClick();
    void ImageButtonBottomClick();
    // What the window does once an arrow has moved it to a place.
    virtual void movedTo(QPoint position);

    platform::Image* ImageButtonClose = nullptr;
    QWidget* PanelJoystick = nullptr;
    platform::Image* ImageButtonLeft = nullptr;
    platform::Image* ImageButtonRight = nullptr;
    platform::Image* ImageButtonTop = nullptr;
    platform::Image* ImageButtonBottom = nullptr;

    StreamHandle Stream = 0;

private:
    void moveBy(Arrow arrow);

    bool Closed = false;
};

}
