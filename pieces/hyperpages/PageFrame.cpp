#include "hyperpages/PageFrame.h"

#include "desktop/WindowListing.h"
#include "platform/toolkit/Colour.h"
#include "platform/toolkit/Screen.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <map>

namespace hyperpages {

namespace {
std::map<int, PageFrame*>& windowTable()
{
    static std::map<int, PageFrame*> table;
    return table;
}

// Turns mouse events of one control into a handler call.
class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, QEvent::Type type, std::function<void(QPoint)> handler)
        : QObject(parent)
        , m_type(type)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != m_type)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_handler(mouse->position().toPoint());
        // A press is the control's own: it never reaches the controls or window beneath.
        return m_type == QEvent::MouseButtonPress;
    }

private:
    QEvent::Type m_type;
    std::function<void(QPoint)> m_handler;
};

// Renders its control into a 32-bit image with an alpha channel and puts that image on the window.
// The toolkit's unsmoothed text comes out garbled, with ghost copies, when it is drawn straight
// onto a 16-bit window; drawn into a 32-bit image it is intact, and the image is copied to any
// display as it is.
class ThirtyTwoBitImageEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter* painter) override
    {
        QPoint offset;
        // The source is rendered into a pixmap filled with transparency, which makes it a 32-bit
        // premultiplied image whatever the display's depth.
        QImage image = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad).toImage();
        if (image.depth() != 32)
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        painter->drawImage(offset, image);
    }
};
}

QColor highlightColour()
{
    return platform::fromBgrColour(HighlightTColor);
}

QRect pageGeometry(int screenWidth, int screenHeight)
{
    return { StripWidth, 0, screenWidth - StripWidth, screenHeight };
}

QFont arialFont(int pixels)
{
    // The system maps Arial to its metric twin (Liberation Sans) through fontconfig.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QWidget* makePanel(QWidget* parent, QRect place, const QColor& colour)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(place);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, colour);
    panel->setPalette(colours);
    panel->setAutoFillBackground(true);
    panel->setCursor(Qt::CrossCursor);
    return panel;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QRect place, Qt::Alignment alignment,
    int pixels, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    label->setAlignment(alignment);
    label->setFont(arialFont(pixels));
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, Qt::black);
    label->setPalette(colours);
    setTextColour(label, colour);
    label->setCursor(Qt::CrossCursor);
    paintThroughImage(label);
    return label;
}

void paintThroughImage(QWidget* control)
{
    control->setGraphicsEffect(new ThirtyTwoBitImageEffect); // the control owns it
}

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette colours = control->palette();
    colours.setColor(QPalette::WindowText, colour);
    colours.setColor(QPalette::Text, colour);
    control->setPalette(colours);
}

void onMouseDown(QWidget* control, std::function<void()> handler)
{
    control->installEventFilter(new MouseFilter(control, QEvent::MouseButtonPress,
        [handler = std::move(handler)](QPoint) { handler(); }));
}

void onMouseMove(QWidget* control, std::function<void(QPoint)> handler)
{
    control->setMouseTracking(true);
    control->installEventFilter(new MouseFilter(control, QEvent::MouseMove, std::move(handler)));
}

PageFrame::PageFrame(int pageNumber)
    : m_pageNumber(pageNumber)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Pages have no caption of their own on screen; their window names follow their classes.
    setWindowTitle(pageNumber == CreditsPageNumber ? QStringLiteral("FormCopyright")
                                             : QStringLiteral("Form%1").arg(pageNumber));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    setCursor(Qt::CrossCursor);
    const platform::ScreenInfo screen = platform::Screen();
    setGeometry(pageGeometry(screen.Width, screen.Height));
    // The desktop lists the program once, by its strip; the pages are not listed.
    desktop::KeepOffTaskbar(this);
    windowTable()[pageNumber] = this;
}

PageFrame::~PageFrame()
{
    auto& table = windowTable();
    if (auto found = table.find(m_pageNumber); found != table.end() && found->second == this)
        table.erase(found);
}

void PageFrame::FormActivate()
{
    if (!isActiveWindow())
        m_opening = true;
    show();
    raise();
    activateWindow();
}

void PageFrame::FormDeactivate()
{
    m_opening = false;
    hide();
}

void PageFrame::FormKeyPress(int key)
{
    if (key == 27)
        closeEverything();
}

void PageFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        // A hidden page takes no activation: the window system may still report one that it
        // queued for the page before the page was hidden.
        if (isActiveWindow() && isVisible()) {
            m_opening = false;
            FormActivate();
        }
        else if (isVisible())
            FormDeactivate();
    }
    QWidget::changeEvent(event);
}

void PageFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        FormKeyPress(27);
}

void PageFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

void PageFrame::resizeEvent(QResizeEvent* event)
{
    if (m_surface.size() != size()) {
        QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_surface);
        m_surface = grown;
    }
    QWidget::resizeEvent(event);
}

void PageFrame::showEvent(QShowEvent* event)
{
    // A page shown afresh starts clean; the toolkit would have repainted it.
    if (!event->spontaneous())
        m_surface.fill(Qt::transparent);
    QWidget::showEvent(event);
}

PageFrame* pageWindow(int number)
{
    auto& table = windowTable();
    const auto found = table.find(number);
    return found == table.end() ? nullptr : found->second;
}

void hideAllPages(bool keepOpening)
{
    for (auto& [number, page] : windowTable()) {
        if (page->isVisible() && !(keepOpening && page->opening()))
            page->FormDeactivate();
    }
}

}
