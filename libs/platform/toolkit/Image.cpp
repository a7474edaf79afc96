/*
 * Keeps the picture as given in m_picture and the version to paint in m_drawn, which refresh
 * derives from it. setPicture calls refresh itself; a later change of Transparent or AutoSize
 * needs a call of it, while paintEvent reads Stretch and Center at each painting.
 */
#include "platform/toolkit/Image.h"

#include "platform/Arithmetic.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

QImage withTransparentColour(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    // Forcing the alpha to 255 here and in the loop compares the colours alone, whatever the
    // pixels' alpha.
    const QRgb key = result.pixel(0, result.height() - 1) | 0xFF000000u;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    return result;
}

Image::Image(QWidget* parent)
    : QWidget(parent)
{
}

void Image::setPicture(const QImage& picture)
{
    m_picture = picture;
    refresh();
}

void Image::refresh()
{
    m_drawn = Transparent ? withTransparentColour(m_picture) : m_picture;
    if (AutoSize && !m_picture.isNull())
        resize(m_picture.size());
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (m_drawn.isNull())
        return;
    QPainter painter(this);
    if (Stretch) {
        painter.drawImage(rect(), m_drawn);
        return;
    }
    // A picture larger than the widget gets a negative origin and is cropped on both sides: 199
    // wide in 100 gives Div(-99, 2) = -49.
    QPoint origin;
    if (Center)
        origin = QPoint(Div(width() - m_drawn.width(), 2), Div(height() - m_drawn.height(), 2));
    painter.drawImage(origin, m_drawn);
}

void Image::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_leftPressed)
        return;
    m_leftPressed = false;
    // A release outside the widget ends the press without a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

}
