#pragma once

// The full-screen black backdrop with the title "Quimbo=" in blue outline letters. It lies
// beneath the two stay-on-top windows for the whole run; Escape on it ends the program.

#include <QFont>
#include <QPainterPath>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

namespace roundgrid {

class GlyphGridWindow;
class ScopeWindow;

// Where the title's text cell starts and its size in points: both scaled from a 1280 x 1024
// screen (400, 400 at 48 points), the size without a cap for wider screens.
struct TitlePlacement {
    QPoint Origin;
    int Points = 0;
};
TitlePlacement titlePlacement(QSize screen);

// The band that a 4-pixel pen covers along the outlines of a text whose cell starts at origin:
// the text's path widened, to be filled with the winding rule.
QPainterPath titleOutline(const QString& text, const QFont& font, QPoint origin);

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* owner = nullptr);

    // The windows that Escape here closes too, each given as soon as the start-up has made it.
    void setMainForm(GlyphGridWindow& window);
    void setOscillo(ScopeWindow& window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormPaint();
    void FormKeyPress(char Key);

    GlyphGridWindow* MainForm { nullptr };
    ScopeWindow* Oscillo { nullptr };
};

}
