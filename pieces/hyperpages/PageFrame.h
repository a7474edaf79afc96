#pragma once

// The frame every page window of hyperpages shares (content pages 1 to 6, the statistics page 7
// and the credits page), and the small control helpers the pages are built from.
//
// How a page is written:
//   - Derive from PageFrame and pass the page's number to its constructor: 1 to 7 for `Page1`
//     to `StatisticsPage`, CreditsPageNumber (99) for `CreditsPage`. The base constructor does
//     the frame placement (left 41, top 0, width = screen width - 41, full height), makes the window
//     borderless, black, stay-on-top, off the task bar, with the cross-hair cursor, hidden, and
//     registers it so that the strip finds it with pageWindow(number). Build the controls, then
//     run the page's own `FormCreate` in the derived constructor. W and H of the layouts are width() and
//     height() after the base constructor.
//   - `FormActivate` is virtual. Override it only when the page has activation steps of its own:
//     call PageFrame::FormActivate() first (it makes the window visible, raises and activates
//     it), then the steps. It runs when the strip calls it and again when the window becomes the
//     active window, so a showing through the strip runs it twice, as the old toolkit did.
//   - A page hides itself when it loses the activation (`FormDeactivate`), and every visible page
//     hides when the strip takes the activation (a press on the strip hides them before its
//     handler runs). Escape on a page runs the closing sequence (closeEverything(), which the
//     strip provides): nothing to do in the page. The window's caption is its form name ("Form3",
//     "FormCopyright"), which is how the end-to-end tests find it.
//   - Links are never followed from a page: only the strip's `NouveauLien` (NavigationStrip.h,
//     `Form0->NouveauLien()` after setting `Form0->Tag`) counts and opens pages.
//   - Drawing "directly on the page's surface" (phrases, brackets, frames): paint on Surface()
//     with a QPainter and call update(). The surface is drawn over the black background and under
//     the controls; it keeps what was drawn until the page is next shown after being hidden, when
//     it starts clean, so the page always shows at least what its last activation drew.
//   - Colours: highlightColour() is the highlight $DEE7C6 (red 198, green 231, blue 222);
//     Silver and Grey are the text colours. Fonts: arialFont(pixels) is Arial (fontconfig maps
//     it to Liberation Sans here) with a character height of that many pixels, drawn without
//     smoothing like the old toolkit's text; controls that show such text go through
//     paintThroughImage (makeLabel's labels do), so that it stays intact on 16-bit displays.
//     makePanel, makeLabel build the controls; onMouseDown and onMouseMove attach handlers to
//     any control (pictures included) with the position in its own coordinates.
//   - Cursors: set them with QWidget::setCursor and these shapes: cross-hair Qt::CrossCursor,
//     hand Qt::PointingHandCursor, busy arrow (arrow with hourglass) Qt::BusyCursor, help
//     Qt::WhatsThisCursor, ordinary arrow Qt::ArrowCursor.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace hyperpages {

// The toolkit's colour values ($00BBGGRR) of the colours the pages use.
constexpr std::uint32_t HighlightTColor = 0xDEE7C6; // 14608326
QColor highlightColour();
inline const QColor Silver { 192, 192, 192 };
inline const QColor Grey { 128, 128, 128 };

// The width of the navigation strip, where every page starts.
constexpr int StripWidth = 41;
// The credits page's number in the window table and in the strip's Tag.
constexpr int CreditsPageNumber = 99;

// A page window's place on a screen of the given size: to the right of the strip, full height.
QRect pageGeometry(int screenWidth, int screenHeight);

// Arial with a character height (the em, without internal leading) of `pixels`, unsmoothed.
QFont arialFont(int pixels);

// A panel without bevel, of one colour, at a place in its parent.
QWidget* makePanel(QWidget* parent, QRect place, const QColor& colour = Qt::black);

// A label of a fixed box, silver on black Arial 19 unless told otherwise, cross-hair cursor.
QLabel* makeLabel(QWidget* parent, const QString& text, QRect place,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, int pixels = 19,
    const QColor& colour = Silver);

// Has the control drawn into a 32-bit image that is then put on the window: the toolkit garbles
// unsmoothed text drawn straight onto a 16-bit display (broken glyphs, ghost copies far to each
// side). makeLabel does it for its labels; do it for any other control that shows text.
void paintThroughImage(QWidget* control);

// Sets the text colour of a label (or any control drawn with its palette's foreground).
void setTextColour(QWidget* control, const QColor& colour);

// Runs `handler` on every mouse-button press on the control (any button), and keeps the press
// from reaching the controls beneath.
void onMouseDown(QWidget* control, std::function<void()> handler);

// Runs `handler` with the position in the control's own coordinates whenever the mouse moves
// over it, pressed or not.
void onMouseMove(QWidget* control, std::function<void(QPoint)> handler);

class PageFrame : public QWidget {
    Q_OBJECT
public:
    explicit PageFrame(int pageNumber);
    ~PageFrame() override;

    int pageNumber() const { return m_pageNumber; }

    // The activation routine: make the window visible, on top and active; then the page's own
    // steps in overrides.
    virtual void FormActivate();
    // Hides the window.
    void FormDeactivate();
    // Escape runs the closing sequence; other keys do nothing.
    void FormKeyPress(int key);

    // Shown by FormActivate and waiting for the window system to make it the active window.
    bool opening() const { return m_opening; }

    // What the page drew on its own surface since it was last shown afresh.
    QImage& Surface() { return m_surface; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_pageNumber;
    QImage m_surface;
    bool m_opening = false; // shown by FormActivate, not yet the active window
};

// The page window with this number (1 to 7, or CreditsPageNumber), or nullptr when it does not exist.
PageFrame* pageWindow(int number);

// Hides every visible page: they lose the activation when the strip or the backdrop takes it.
// The strip's own activation passes keepOpening: a page that a handler has just opened and whose
// activation the window system has not yet delivered stays, since the activation of the strip
// that arrives then is older than the page's.
void hideAllPages(bool keepOpening = false);

// The closing sequence (credits, statistics, pages 6 to 1, strip; the program ends). The strip's
// unit defines it.
void closeEverything();

}
