#pragma once

// The letter window, the piece itself: an 800x600 full-screen window that draws walks of equals
// signs, bursts of letters and a sweeping line, frame after frame, into a back surface that is
// never cleared. Escape starts the closing phase; its end gives the desktop back.

#include "letterfield/DrawingArea.h"
#include "letterfield/DirectionInput.h"
#include "letterfield/FrameTimer.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace letterfield {

// The cells of the letter strip, one per letter, left to right.
extern const QString Letters;

// The source rectangle of letter n (1 to 26) in the strip.
QRect LetterCell(int n, int cellWidth, int cellHeight);

// A walk's position after the wrap at the end of a frame: below margin it goes to
// width - margin, then above width - margin to margin. The limits themselves are kept.
int WrapWalk(int x, int margin, int width);

// One frame's count towards a letter burst with the frame's draw of Random(10): true, with the
// counter back at 0, when the burst is due.
bool LetterBurstDue(int& burstCounter, int draw);

// Reads a letter strip from a Windows bitmap file, as opaque true colour. On failure returns a null
// picture and puts the French reason, naming the file, in `error`.
QImage LoadLetterStrip(const QString& path, QString* error);

// The sweeping line's limits, checked after the line has moved and been drawn: past the bottom
// limit it turns or jumps to the top, going up past the top limit it turns or jumps to the bottom,
// each time by a draw of Random(2). True when a requested closing starts at a limit.
bool SweepLineLimits(int& lineY, bool& lineGoingUp, int height, bool closingRequested,
    const std::function<int(int)>& random);

class LetterWindow : public QWidget {
    Q_OBJECT
public:
    // The letter strip is read from alphabetPath; restoreDisplay gives the desktop back before
    // the window closes at the end of the closing phase.
    explicit LetterWindow(QString alphabetPath = QString(), std::function<void()> restoreDisplay = {});
    ~LetterWindow() override;

    void DXTimer1Timer(int LagCount);
    void StampLetter(int x, int y, int n);
    void StampSign(int x, int y);

    DrawingArea* DXDraw = nullptr;
    QWidget* Panel1 = nullptr;
    int Panel1Tag = 0;
    QTextEdit* RichEdit1 = nullptr;
    FrameTimer* DXTimer1 = nullptr;
    ImageList* DXImageList = nullptr;
    DirectionInput* DXInput1 = nullptr;
    QTimer* Timer1 = nullptr;

    QImage LetterStrip;
    int CellWidth = 0;
    int CellHeight = 0;
    int BandMargin = 0;
    int UpperWalkX = 0;
    int LowerWalkX = 0;
    int BurstCounter = 0;
    int LineY = 0;
    bool LineGoingUp = false;
    bool ClosingRequested = false;
    int ClosingCountdown = 1200;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormKeyDown(QKeyEvent* event);
    void Timer1Timer();
    void LetterBurst(int letters);
    void RestoreAndClose();

    QString m_alphabetPath;
    std::function<void()> m_restoreDisplay;
    bool m_closed = false;
};

}
