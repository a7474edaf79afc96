#pragma once

// The first window: it checks the display. When the display passes it has the strip and the
// pages created and stays behind them as a black backdrop (below them, off the task bar, handing
// any activation to the strip); when it fails it turns into a framed message window listing the
// requirements, and closing it ends the program. The requirements also go to standard error, and
// on a display the toolkit cannot paint they are shown without it.

#include "desktop/PlainMessage.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

namespace hyperpages {

// What the screen check measures on the check window's device context.
struct DeviceCaps {
    int LogPixelsX = 0;
    int LogPixelsY = 0;
    int HorzRes = 0;
    int VertRes = 0;
    int Planes = 0;
    int BitsPixel = 0;
};

// The measurements of the present display (X has one colour plane).
DeviceCaps measureDisplay();

// True when the display meets all three requirements: 96 x 96 dpi, exactly 1024 x 768 pixels,
// at least 16 bits per pixel; the conditions are tried in this order, stopping at the first that
// fails.
bool TestEcran(const DeviceCaps& caps);

// The text colours of the three requirement labels: green (clGreen) when met, red when not.
struct RequirementColours {
    QColor Label3; // 1024 x 768 pixels
    QColor Label5; // 65536 couleurs
    QColor Label7; // 96 dpi / petites polices
};
RequirementColours requirementColours(const DeviceCaps& caps);

// Where the message panel goes in a window of the given size.
QPoint messagePanelPlace(int windowWidth, int windowHeight);

class ScreenCheckWindow : public QWidget {
    Q_OBJECT
public:
    // `measure` reads the display; `createWindows` creates the strip and the seven pages, in
    // order, when the check passes.
    ScreenCheckWindow(std::function<DeviceCaps()> measure, std::function<void()> createWindows);

    bool TestEcran() const;
    bool passed() const { return m_passed; }

    // On a failure where the toolkit cannot paint (fewer than 15 bits per pixel) the window is
    // never shown: main shows the requirement lines with ShowPlainMessage, whose closing ends the
    // program. On every failure the lines are also written on standard error.
    bool plainMessage() const { return m_plainMessage; }
    // The framed message drawn without the toolkit; false when it could not be shown.
    bool ShowPlainMessage() const;
    // The panel's four lines as it writes them, each in the colour of its requirement (the first
    // in the panel's silver).
    std::vector<desktop::PlainMessageLine> requirementLines() const;

    void FormActivate();

    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void recolour();
    void writeRequirements() const;

    std::function<DeviceCaps()> m_measure;
    std::function<void()> m_createWindows;
    bool m_passed = false;
    bool m_plainMessage = false;
    bool m_sizeFixed = false;
};

}
