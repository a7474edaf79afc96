#pragma once

// The display check: the black backdrop behind the piece. At creation it measures the display,
// warns or refuses as needed, switches to 800x600 and opens the letter window.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace letterfield {

class LetterWindow;

// The display as measured at start, kept to give it back at the end.
extern int SavedWidth;
extern int SavedHeight;
extern int SavedPixelsX;
extern int SavedPixelsY;
extern int SavedPlanes;
extern int SavedBitsPerPixel;
extern int SavedRefresh;
// Whether the refresh rate is measured and restored: true wherever the X server can tell the
// current mode (RandR); without it nothing can be switched and no rate is set back.
extern bool RefreshRateKnownThroughRandR;

// The bits of the display check's result.
enum DisplayProblem {
    BadResolution = 1,
    BadColourDepth = 2,
    BadFontSize = 4,
};

struct DisplayMeasurements {
    int Width = 0;
    int Height = 0;
    int PixelsX = 0;
    int PixelsY = 0;
    int Planes = 1;
    int BitsPerPixel = 0;
    bool RefreshKnown = false;
    int Refresh = 0;
};

// What the pieces see of the display now: the screen's size, depth and logical dots per inch,
// and the current mode's refresh rate.
DisplayMeasurements MeasureDisplay();

// The warning for a check result of 2 or more (empty below).
QString DisplayWarning(int result);
extern const QString ModeRequiredWarning;

// Claims the display for this run: false, with nothing changed, when a letterfield already runs
// on it.
bool ClaimDisplay();

// Puts the desktop back to the saved size and refresh rate, and stands the guardian down once the
// size is back.
void RestoreDisplay();
// RestoreDisplay, then ends every running message loop, a start-up box's included; QuitRequested
// tells the start-up to go no further.
void RestoreAndQuit();
extern bool QuitRequested;

class DisplayCheck : public QWidget {
    Q_OBJECT
public:
    DisplayCheck();
    ~DisplayCheck() override;

    // Measures the display, saves the measurements and returns the check's bit set.
    int TestAffichage();
    // The same with given measurements.
    static int TestAffichage(const DisplayMeasurements& measured);

    // The animation window, when the piece runs.
    LetterWindow* Fenetre() const { return m_fenetre.get(); }

    QTimer* Timer = nullptr;
    int TimerTag = 0; // 1: the start failed and the program is to end

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void TimerTimer();
    void FormKeyDown(QKeyEvent* event);
    void FormClick();

    std::unique_ptr<LetterWindow> m_fenetre;
};

}
