#include "BmpWriter.h"
#include "Pictures.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace {

constexpr int Side = 25;
const QColor Field(0, 0, 255); // the transparent colour: the window's silver shows through

// A black glyph on the blue field, drawn without smoothing so that every pixel is either the
// field or the glyph: a blended edge would show as a blue fringe on the silver window.
QImage button(const QPolygon& glyph)
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Field);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(glyph);
    return image;
}

// A chevron pointing left; the others are this one turned.
QPolygon leftChevron()
{
    return QPolygon({ QPoint(15, 5), QPoint(18, 8), QPoint(13, 12), QPoint(18, 16), QPoint(15, 19), QPoint(7, 12) });
}

QPolygon turned(const QPolygon& glyph, int quarterTurns)
{
    QPolygon result;
    for (QPoint p : glyph) {
        for (int i = 0; i < quarterTurns; ++i)
            p = QPoint(Side - 1 - p.y(), p.x());
        result << p;
    }
    return result;
}

QPolygon mirrored(const QPolygon& glyph)
{
    QPolygon result;
    for (const QPoint& p : glyph)
        result << QPoint(Side - 1 - p.x(), p.y());
    return result;
}

QImage closeButton()
{
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Field);
    // Two strokes three pixels wide from corner to corner of a 12-pixel square.
    for (int i = 0; i <= 11; ++i) {
        for (int w = -1; w <= 1; ++w) {
            const int x = 6 + i;
            image.setPixelColor(x, std::clamp(6 + i + w, 6, 17), Qt::black);
            image.setPixelColor(x, std::clamp(17 - i + w, 6, 17), Qt::black);
        }
    }
    return image;
}

}

bool makeKalloPictures(const QDir& source)
{
    const QString folder = source.filePath(QStringLiteral("libs/soundwindows/pictures"));
    QDir().mkpath(folder);
    const QPolygon left = leftChevron();
    const struct {
        const char* name;
        QImage image;
    } pictures[] = {
        { "ImageButtonClose.bmp", closeButton() },
        { "ImageButtonLeft.bmp", button(left) },
        { "ImageButtonRight.bmp", button(mirrored(left)) },
        { "ImageButtonTop.bmp", button(turned(left, 1)) },
        { "ImageButtonBottom.bmp", button(turned(left, 3)) },
    };
    for (const auto& picture : pictures)
        if (!writeBmp(picture.image, 24, folder + QLatin1Char('/') + QLatin1String(picture.name)))
            return false;
    return true;
}
