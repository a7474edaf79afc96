/*
 * Draws the cells of the piece grid and fixes their one common size. The constructor measures the
 * tallest wrapped line at the text width and adds up the cell's height from it; sizeHint then
 * gives that size for every index. paint asks PartsOf where the picture, title and line go, so the
 * sums in the constructor and in PartsOf must stay in step: a gap changed in one alone makes the
 * longest line overflow or leaves a hole.
 */
#include "gallery/PieceDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

#include <algorithm>

namespace gallery {

namespace {
// Room about the picture, and between the picture, the title and the line.
constexpr int Padding = 8;
// Wider than Padding on purpose of the text: text may reach past the picture on both sides, by
// TextMargin - Padding = 12 pixels each.
constexpr int TextMargin = 20;
constexpr int PictureGap = 6;
constexpr int TitleGap = 2;
// Used both to measure and to draw the line; with different flags the wrapping could differ from
// what the cell's height allows for.
constexpr int TextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}
}

PieceDelegate::PieceDelegate(QSize pictureSize, const QFont& font, const QStringList& lines, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_pictureSize(pictureSize)
    , m_lineFont(font)
    , m_titleFont(bold(font))
{
    const QFontMetrics metrics(m_lineFont);
    int lineHeight = 0;
    // The height of 10000 is only ample room for wrapping; the width is what decides the number of
    // rows. With no lines, lineHeight stays 0.
    for (const QString& line : lines)
        lineHeight = std::max(lineHeight, metrics.boundingRect(QRect(0, 0, textWidth(), 10000), TextFlags, line).height());
    m_cellSize = QSize(m_pictureSize.width() + 2 * TextMargin,
        Padding + m_pictureSize.height() + PictureGap + QFontMetrics(m_titleFont).height() + TitleGap + lineHeight + Padding);
}

int PieceDelegate::textWidth() const
{
    // The cell's width less Padding on both sides: for a picture 200 wide, the cell is 240 and the
    // text 224.
    return m_pictureSize.width() + 2 * (TextMargin - Padding);
}

PieceDelegate::Parts PieceDelegate::PartsOf(const QRect& cell) const
{
    const QFontMetrics title(m_titleFont);
    Parts parts;
    // QRect::bottom() is top + height - 1, hence the + 1 wherever a part starts below another.
    parts.picture = QRect(QPoint(cell.left() + (cell.width() - m_pictureSize.width()) / 2, cell.top() + Padding), m_pictureSize);
    parts.title = QRect(cell.left() + Padding, parts.picture.bottom() + 1 + PictureGap, textWidth(), title.height());
    parts.baseline = parts.title.top() + title.ascent();
    parts.line = QRect(QPoint(parts.title.left(), parts.title.bottom() + 1 + TitleGap), QPoint(parts.title.right(), cell.bottom() - Padding));
    return parts;
}

void PieceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;
    const Parts parts = PartsOf(option.rect);

    painter->save();
    // Active even when the window is not, so the selection keeps its full colour while another
    // window has the focus.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, parts.picture, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);

    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics title(m_titleFont);
    const QString name = title.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, parts.title.width());
    painter->setFont(m_titleFont);
    // Drawing at a point takes the baseline, not the top; the name is centred by hand from its
    // elided width.
    painter->drawText(QPoint(parts.title.left() + (parts.title.width() - title.horizontalAdvance(name)) / 2, parts.baseline), name);
    painter->setFont(m_lineFont);
    painter->drawText(parts.line, TextFlags, index.data(LineRole).toString());

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize PieceDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_cellSize;
}

}
