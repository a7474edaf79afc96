/*
 * Builds the statistics page as six narrow read-only columns of text and fills them with the
 * counts in TableLiens. The constructor makes the memos, their covers and their line lists, then
 * FormCreate sets them out. Each activation shifts the columns by a pixel, frames the column of
 * PageCourante on the page's surface and rewrites the counts. Column text goes through setLine,
 * which keeps Lines and the memos in step.
 */
#include "hyperpages/StatisticsPage.h"

#include "hyperpages/NavigationStrip.h"
#include "hyperpages/LinkLedger.h"

#include "platform/Random.h"

#include <QEvent>
#include <QPainter>

namespace hyperpages {

namespace {
constexpr int MemoWidth = 41;
constexpr int MemoHeight = 185;
constexpr int MemoTop = 583;
constexpr int MemoLines = 13;

// Keeps a cover on its control's place, above it, with its cursor.
class CoverKeeper : public QObject {
public:
    CoverKeeper(QWidget* control, QWidget* cover)
        : QObject(cover)
        , m_cover(cover)
    {
        control->installEventFilter(this);
        follow(control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // Qt sends these after the change, so follow reads the new place and cursor.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::CursorChange:
            follow(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void follow(QWidget* control)
    {
        m_cover->setGeometry(control->geometry());
        m_cover->setCursor(control->cursor());
        m_cover->raise();
    }

    // Stays valid because the cover is this object's parent and deletes it.
    QWidget* m_cover;
};

QWidget* makeCursorCover(QWidget* control)
{
    // A sibling of the control, not a child, since a child of a disabled widget is disabled too.
    auto* cover = new QWidget(control->parentWidget());
    cover->setAttribute(Qt::WA_NoSystemBackground);
    new CoverKeeper(control, cover);
    return cover;
}
}

int memoLeft(int j)
{
    // Columns count from 1: j = 3 gives 10 + 2 * 51 = 112.
    return 10 + (j - 1) * (MemoWidth + 10);
}

QPolygon statisticsFrame(int left, QRect memo1)
{
    const int top = memo1.top() - 2;
    const int right = left + memo1.width() + 2;
    const int bottom = memo1.top() + memo1.height() + 2;
    // The first point is repeated because drawPolyline does not close the shape. With left 112 and
    // a first memo 41 wide, x runs from 110 to 155.
    return QPolygon({ { left - 2, top }, { right, top }, { right, bottom }, { left - 2, bottom },
        { left - 2, top } });
}

StatisticsPage::StatisticsPage()
    : PageFrame(7)
{
    setCursor(Qt::ArrowCursor);
    for (int j = 1; j <= 6; ++j) {
        auto* memo = new QPlainTextEdit(this);
        memo->setGeometry(0, 0, MemoWidth, MemoHeight);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setReadOnly(true);
        // A disabled memo takes no keyboard focus, so Escape still reaches the page's
        // keyPressEvent.
        memo->setEnabled(false);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->document()->setDocumentMargin(1);
        memo->setFont(arialFont(11));
        memo->setCursor(Qt::CrossCursor);
        memo->viewport()->setCursor(Qt::CrossCursor);
        // The disabled memos keep their silver text rather than the platform's greyed look.
        QPalette colours = memo->palette();
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            colours.setColor(group, QPalette::Base, Qt::black);
            colours.setColor(group, QPalette::Text, Silver);
        }
        memo->setPalette(colours);
        // Unsmoothed text must not be drawn straight onto a 16-bit display.
        paintThroughImage(memo);
        Memos[j] = memo;
        MemoCovers[j] = makeCursorCover(memo);
        // The list needs its full length before setLine, which assigns by index and does not grow
        // it.
        Lines[j] = QStringList(MemoLines, QString());
        setLine(j, 0, QString::number(j));
    }
    FormCreate();
}

void StatisticsPage::FormCreate()
{
    for (int j = 1; j <= 6; ++j)
        Memos[j]->move(memoLeft(j), MemoTop);
    EffaceLiens();
}

void StatisticsPage::FormActivate()
{
    // Must come first: showing a hidden page clears the surface, which would wipe a frame drawn
    // earlier.
    PageFrame::FormActivate();
    // The shifts start from the present position, so they add up over activations.
    for (int j = 1; j <= 6; ++j)
        Memos[j]->move(Memos[j]->x() + (platform::Random(2) == 0 ? 1 : -1), Memos[j]->y());
    for (int j = 1; j <= 6; ++j)
        Memos[j]->move(Memos[j]->x(), Memos[j]->y() + (platform::Random(2) == 0 ? 1 : -1));
    // Before any content page has been opened through a link there is no current page, and no
    // column is framed.
    if (PageCourante >= 1 && PageCourante <= 6) {
        LastFrame = statisticsFrame(Memos[PageCourante]->x(), Memos[1]->geometry());
        QPainter painter(&Surface());
        painter.setPen(QPen(highlightColour(), 1));
        painter.drawPolyline(LastFrame);
        update();
    } else {
        LastFrame.clear();
    }
    AfficheLiens();
}

void StatisticsPage::AfficheLiens()
{
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 6; ++j)
            setLine(j, i + 1, QString::number(TableLiens[i][j]));
    }
}

void StatisticsPage::setLine(int j, int line, const QString& text)
{
    Lines[j][line] = text;
    Memos[j]->setPlainText(Lines[j].join(QLatin1Char('\n')));
}

}
