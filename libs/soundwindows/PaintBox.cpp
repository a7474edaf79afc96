/*
 * Shows pictures handed over through BitBlt, which copies them into m_surface and asks for a
 * repaint. paintEvent draws that surface once per copy and otherwise fills the box with Color.
 */
#include "soundwindows/PaintBox.h"

#include "platform/toolkit/Colour.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace soundwindows {

QColor colourOf(BgrColour colour)
{
    // Every system colour gets the same grey, whatever its number.
    if (colour & 0x80000000u)
        return QColor(240, 240, 240);
    return platform::fromBgrColour(colour);
}

PaintBox::PaintBox(QWidget* parent)
    : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent has to cover the whole box itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::BitBlt(const QImage& picture)
{
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        m_surface.fill(colourOf(Color));
    }
    // A box with no area has a null surface, and there is nothing to copy into.
    if (m_surface.isNull())
        return;
    if (picture.format() != QImage::Format_RGB32) {
        BitBlt(picture.convertToFormat(QImage::Format_RGB32));
        return;
    }
    const int rows = std::min(picture.height(), m_surface.height());
    const std::size_t rowBytes = static_cast<std::size_t>(std::min(picture.width(), m_surface.width())) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(m_surface.scanLine(y), picture.constScanLine(y), rowBytes);
    m_copyDue = true;
    update();
}

void PaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_copyDue && !m_surface.isNull())
        painter.drawImage(0, 0, m_surface);
    else
        painter.fillRect(rect(), colourOf(Color));
    m_copyDue = false;
}

}
