/*
 * Makes the two pictures of the cursororbit piece: a background of dotted rings painted with
 * QPainter, and a caption built pixel by pixel as colour indices. The background goes out as a
 * JPEG, while the caption goes through writeBmp so that its palette, and with it the transparent
 * ground, is kept exactly.
 */
#include "BmpWriter.h"
#include "IndexedCanvas.h"
#include "Pictures.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QtMath>

namespace {
// Rings of dots round the centre, like the paths the cursor will trace over it.
QImage orbitPicture()
{
    const QSize size(1057, 748);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The corners lie about 647 pixels from the centre, past the last stop, and take its colour.
    QRadialGradient glow(centre, 620);
    glow.setColorAt(0, QColor(70, 20, 90));
    glow.setColorAt(0.5, QColor(20, 10, 50));
    glow.setColorAt(1, QColor(2, 2, 10));
    painter.fillRect(picture.rect(), glow);

    painter.setPen(Qt::NoPen);
    for (int ring = 1; ring <= 14; ++ring) {
        const double radius = 26.0 * ring;
        // Outer rings get more dots, from 18 on the first to 96 on the last, so the spacing stays
        // fairly even.
        const int dots = 12 + 6 * ring;
        for (int dot = 0; dot < dots; ++dot) {
            // The added turn differs from ring to ring, which keeps the first dots from lining up.
            const double angle = 2 * M_PI * dot / dots + ring * 0.35;
            // The hue must stay within 0 to 1. Halfway round ring 14 the sum is 1.1, which wraps
            // to 0.1.
            const QColor colour = QColor::fromHsvF(std::fmod(ring / 14.0 + dot / double(dots) * 0.2, 1.0), 0.7, 1.0, 0.85);
            painter.setBrush(colour);
            // The radius runs between 2 and 5 pixels, swelling three times round each ring.
            const double dotRadius = 2.0 + 3.0 * (0.5 + 0.5 * qSin(angle * 3));
            // Stretched sideways, the last ring reaches about 491 by 364 from the centre, inside
            // the picture's half-size of 528.5 by 374.
            painter.drawEllipse(centre + QPointF(qCos(angle) * radius * 1.35, qSin(angle) * radius), dotRadius, dotRadius);
        }
    }
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(120);
    font.setItalic(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 230, 170, 200));
    painter.drawText(QRect(0, 0, size.width(), 200), Qt::AlignCenter, QStringLiteral("orbite"));
    return picture;
}

// Lettering on a magenta ground; the ground, the colour of the bottom-left pixel, is the
// transparent colour, so no letter pixel may take it.
QImage captionPicture()
{
    const QSize size(286, 56);
    // Index 0 is the ground, 1 the dark outline, and the gradient for the letters starts at 2.
    QList<QRgb> palette { qRgb(255, 0, 255), qRgb(20, 10, 40) };
    palette += gradientPalette({ QColor(255, 240, 160), QColor(255, 150, 40) }, 254);
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable(palette);
    picture.fill(0);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    const QPainterPath letters = centredText(QStringLiteral("suivez la croix"), font, size);
    QPainterPathStroker outline;
    outline.setWidth(4);
    outline.setJoinStyle(Qt::RoundJoin);
    // A stroke 4 wide straddles the letter's edge, so about 2 pixels show outside it.
    const QImage outer = shapeMask(size, outline.createStroke(letters).united(letters));
    const QImage inner = shapeMask(size, letters);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            // The inner mask is tested first because the outer one covers the letters as well.
            // Each pixel gets a single index, so no edge is blended with the magenta.
            if (inner.constScanLine(y)[x])
                line[x] = static_cast<uchar>(2 + y * 253 / (size.height() - 1));
            else if (outer.constScanLine(y)[x])
                line[x] = 1;
        }
    }
    return picture;
}
}

bool makeCursororbitPictures(const QDir& source)
{
    // If the first save fails, the caption is not written. The folders must already exist, as they
    // are not created here.
    return orbitPicture().save(source.filePath(QStringLiteral("pieces/cursororbit/pictures/ImageGraphique.jpg")), "JPEG", 80)
        && writeBmp(captionPicture(), 8, source.filePath(QStringLiteral("pieces/cursororbit/pictures/ImageTexte.bmp")));
}
