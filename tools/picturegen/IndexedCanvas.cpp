/*
 * Builds colour tables, hard-edged masks and text outlines for pictures whose pixels are colour
 * indexes. Text becomes a path first, and shapeMask then turns a path into pixels.
 */
#include "IndexedCanvas.h"

#include <QPainter>

QList<QRgb> gradientPalette(const QList<QColor>& stops, int count)
{
    QList<QRgb> palette;
    const int segments = static_cast<int>(stops.size()) - 1;
    for (int i = 0; i < count; ++i) {
        const double position = count > 1 ? double(i) / (count - 1) * segments : 0.0;
        // Needs at least two stops, as from + 1 is read too. With 4 stops and 14 colours the last
        // position is 3; capping from at 2 makes t 1, which gives the last stop exactly.
        const int from = qMin(static_cast<int>(position), segments - 1);
        const double t = position - from;
        const QColor& a = stops[from];
        const QColor& b = stops[from + 1];
        palette.append(qRgb(qRound(a.red() + (b.red() - a.red()) * t),
            qRound(a.green() + (b.green() - a.green()) * t),
            qRound(a.blue() + (b.blue() - a.blue()) * t)));
    }
    return palette;
}

QImage shapeMask(QSize size, const QPainterPath& shape)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(shape, Qt::white);
    return mask;
}

QPainterPath textShape(const QString& text, const QFont& font, QPointF baseline)
{
    QPainterPath path;
    path.addText(baseline, font, text);
    return path;
}

QPainterPath centredText(const QString& text, const QFont& font, QSize box)
{
    QPainterPath path = textShape(text, font, QPointF(0, 0));
    const QRectF bounds = path.boundingRect();
    // Centres the bounds of the drawn outline, not the baseline or the advance width.
    path.translate(box.width() / 2.0 - bounds.center().x(), box.height() / 2.0 - bounds.center().y());
    return path;
}
