/*
 * Keeps a picture in memory and shows it in a widget, with drawing and showing kept apart. Draw
 * calls go through one canvas, whose painter is opened by the first of them and stays open until
 * Release. Flip closes it and asks for a repaint, and paintEvent then copies the exposed part of
 * the image. Initialize must succeed before Surface is used, which CanDraw tells.
 */
#include "letterfield/DrawingArea.h"

#include <QPaintEvent>
#include <QPainter>

namespace letterfield {

SurfaceCanvas::SurfaceCanvas(QImage& surface)
    : m_surface(surface)
{
}

SurfaceCanvas::~SurfaceCanvas() = default;

QPainter& SurfaceCanvas::painter()
{
    if (!m_painter)
        m_painter = std::make_unique<QPainter>(&m_surface);
    return *m_painter;
}

void SurfaceCanvas::MoveTo(int x, int y)
{
    m_pen = QPoint(x, y);
}

void SurfaceCanvas::LineTo(int x, int y)
{
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(PenColor, 0));
    p.drawLine(m_pen, QPoint(x, y));
    m_pen = QPoint(x, y);
}

void SurfaceCanvas::CopyRect(const QRect& destination, const QImage& source, const QRect& sourceRect)
{
    // An empty rectangle copies nothing (Qt would read it as "the whole picture").
    if (destination.isEmpty() || sourceRect.isEmpty() || source.isNull())
        return;
    QPainter& p = painter();
    // Only SRCAND is told apart; with any other CopyMode the source replaces the surface pixels.
    p.setCompositionMode(CopyMode == SRCAND ? QPainter::RasterOp_SourceAndDestination
                                            : QPainter::CompositionMode_Source);
    p.drawImage(destination, source, sourceRect);
}

void SurfaceCanvas::Draw(int x, int y, const QImage& picture)
{
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(x, y, picture);
}

void SurfaceCanvas::Release()
{
    m_painter.reset();
}

BackSurface::BackSurface(int width, int height)
    : m_image(width, height, QImage::Format_RGB32)
{
    if (m_image.isNull())
        throw SurfaceError("the back surface could not be made");
    // A new QImage holds undefined pixels until it is filled.
    m_image.fill(QColor(Qt::black));
}

void BackSurface::Draw(int x, int y, const QImage& picture)
{
    m_canvas.Draw(x, y, picture);
}

DrawingArea::DrawingArea(QWidget* parent)
    : QWidget(parent)
{
    // Qt skips erasing the background, so paintEvent has to cover the exposed area itself, with or
    // without a surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawingArea::Initialize()
{
    m_surface = std::make_unique<BackSurface>(SurfaceWidth, SurfaceHeight);
}

void DrawingArea::Flip()
{
    if (m_surface)
        m_surface->Canvas().Release();
    // This only queues a paint event, so several flips in quick succession may reach the screen as
    // one.
    update();
}

void DrawingArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_surface)
        painter.drawImage(event->rect(), m_surface->Image(), event->rect());
    else
        painter.fillRect(event->rect(), Qt::black);
}

ImageListItem::ImageListItem(const QImage& picture, QRgb transparentColor)
{
    // Transparency is taken out once here, so each draw is a plain blend.
    QImage prepared = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparentColor & RGB_MASK;
    for (int y = 0; y < prepared.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(prepared.scanLine(y));
        // The alpha byte is left out of the comparison. With a black key, 0xFF000000 becomes 0
        // (fully transparent), while 0xFF000001 stays as it is, opaque.
        for (int x = 0; x < prepared.width(); ++x)
            row[x] = (row[x] & RGB_MASK) == key ? 0 : (row[x] | ~RGB_MASK);
    }
    m_picture = prepared.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void ImageListItem::Draw(BackSurface& destination, int x, int y, int) const
{
    destination.Draw(x, y, m_picture);
}

ImageList::ImageList(DrawingArea* dxDraw, QObject* owner)
    : QObject(owner)
    , DXDraw(dxDraw)
{
}

void ImageList::Add(const QString& name, const QImage& picture, QRgb transparentColor)
{
    // A picture added under a name already in the list replaces the earlier one.
    m_items.insert(name, ImageListItem(picture, transparentColor));
}

const ImageListItem& ImageList::Find(const QString& name) const
{
    const auto item = m_items.constFind(name);
    if (item == m_items.constEnd())
        throw ImageNotFoundError(QStringLiteral("Image '%1' not found").arg(name).toStdString());
    return *item;
}

}
