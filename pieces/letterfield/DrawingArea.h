#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <stdexcept>

class QPainter;

namespace letterfield {

// Our own small drawing layer for the animation window: a back surface in memory, its canvas,
// and a list of named pictures drawn onto it with black transparent.

class SurfaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raster operations of the canvas's rectangle copy.
constexpr unsigned SRCCOPY = 0x00CC0020;
constexpr unsigned SRCAND = 0x008800C6; // destination AND source

// A canvas on a surface. Drawing opens it; Release closes it, as the window does after each use.
class SurfaceCanvas {
public:
    explicit SurfaceCanvas(QImage& surface);
    ~SurfaceCanvas();
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    unsigned CopyMode = SRCCOPY;
    QColor PenColor = Qt::black;

    void MoveTo(int x, int y);
    // A one-pixel line from the pen position to (x, y), which becomes the pen position.
    void LineTo(int x, int y);
    // Copies a rectangle of a picture to a rectangle of the surface with the copy mode. SRCAND is
    // a true bitwise AND of the opaque source with the surface.
    void CopyRect(const QRect& destination, const QImage& source, const QRect& sourceRect);
    // Blends a picture with an alpha channel onto the surface at (x, y).
    void Draw(int x, int y, const QImage& picture);
    void Release();

private:
    QPainter& painter();

    QImage& m_surface;
    std::unique_ptr<QPainter> m_painter;
    QPoint m_pen;
};

class BackSurface {
public:
    BackSurface(int width, int height);

    SurfaceCanvas& Canvas() { return m_canvas; }
    // Draws a picture with its transparent pixels left out, clipped to the surface.
    void Draw(int x, int y, const QImage& picture);
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    SurfaceCanvas m_canvas { m_image };
};

// The drawing area: a control showing an RGB back surface that starts black and is never
// cleared by the layer.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* parent = nullptr);

    int SurfaceWidth = 0;
    int SurfaceHeight = 0;
    int DisplayBitCount = 0;

    // Makes the back surface, black; raises SurfaceError when it cannot be had.
    void Initialize();
    bool CanDraw() const { return m_surface != nullptr; }
    BackSurface& Surface() { return *m_surface; }
    // Presents the back surface in the control.
    void Flip();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<BackSurface> m_surface;
};

class ImageNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture of the list, held ready for drawing with its transparent colour taken out.
class ImageListItem {
public:
    ImageListItem() = default;
    ImageListItem(const QImage& picture, QRgb transparentColor);

    // Draws a pattern of the picture (the whole picture: one pattern) at (x, y).
    void Draw(BackSurface& destination, int x, int y, int patternIndex) const;

private:
    QImage m_picture;
};

class ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(DrawingArea* dxDraw, QObject* owner = nullptr);

    // Adds a picture under a name; pixels of the transparent colour are not drawn.
    void Add(const QString& name, const QImage& picture, QRgb transparentColor = qRgb(0, 0, 0));
    // The named picture; an unknown name raises ImageNotFoundError "Image '<name>' not found".
    const ImageListItem& Find(const QString& name) const;

    DrawingArea* DXDraw = nullptr;

private:
    QHash<QString, ImageListItem> m_items;
};

}
