#pragma once

#include <QFont>
#include <QSize>
#include <QStyledItemDelegate>

namespace gallery {

// Draws one piece in the gallery's grid: its picture at the top, its title beneath on the same
// line in every cell, then what it does, wrapped. Every cell has the size the longest of those
// lines needs, so that a row of cells lines up.
class PieceDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // What an item holds besides its title (Qt::DisplayRole) and picture (Qt::DecorationRole).
    enum Role {
        // The piece's executable, which the runner takes.
        NameRole = Qt::UserRole,
        // What the piece does, in one French line.
        LineRole,
    };

    // Where the parts of a cell go.
    struct Parts {
        QRect picture;
        QRect title;
        // The line the title's letters stand on.
        int baseline { 0 };
        QRect line;
    };

    // Cells for pictures of `pictureSize`, texts in `font` (titles in its bold), tall enough for
    // every one of `lines`.
    PieceDelegate(QSize pictureSize, const QFont& font, const QStringList& lines, QObject* parent);

    QSize CellSize() const { return m_cellSize; }
    Parts PartsOf(const QRect& cell) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int textWidth() const;

    QSize m_pictureSize;
    QFont m_lineFont;
    QFont m_titleFont;
    QSize m_cellSize;
};

}
