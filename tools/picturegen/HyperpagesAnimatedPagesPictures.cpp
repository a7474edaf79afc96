/*
 * Paints the seven pictures in memory and hands each to writeBmp with a bit depth that fits its
 * pixel format. The 24-bit ones are painted with QPainter on RGB32 images. The 4-bit and 8-bit
 * ones are built pixel by pixel: masks from shapeMask say which shape a pixel belongs to, and
 * arithmetic on its position picks an index into a table made by gradientPalette. The picture
 * functions take no input and do not depend on one another, so only the index ranges inside each
 * one must agree with its own table.
 */
#include "BmpWriter.h"
#include "HyperpagesPictureFiles.h"
#include "IndexedCanvas.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QtMath>

// The pictures of hyperpages' animated pages, 2, 4, 5 and 6. Pictures drawn transparent keep their
// transparent colour (the colour of the bottom-left pixel) on the whole ground and nowhere else.

namespace {
// It is entry 0 of both 16-colour tables and the fill of the shell's RGB32 ground, so nothing
// drawn may take this value.
constexpr QRgb KeyColour = qRgb(255, 0, 255);

// Page 2's small repeated picture: a pale inverted triangle with a glowing core on a plum tile.
QImage pubisPicture()
{
    QImage picture(48, 45, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, 45);
    ground.setColorAt(0, QColor(70, 18, 60));
    ground.setColorAt(1, QColor(24, 6, 30));
    // A new QImage holds undefined pixels, so the ground has to cover the whole picture before
    // anything else is drawn.
    painter.fillRect(picture.rect(), ground);

    QPainterPath triangle;
    triangle.moveTo(7, 9);
    triangle.lineTo(41, 9);
    triangle.lineTo(24, 38);
    triangle.closeSubpath();
    // The upper corners lie about 20 pixels from the core's centre, beyond its radius of 18, and
    // so take the last stop's colour.
    QRadialGradient core(QPointF(24, 20), 18);
    core.setColorAt(0, QColor(255, 236, 214));
    core.setColorAt(0.6, QColor(236, 140, 150));
    core.setColorAt(1, QColor(150, 50, 90));
    painter.setPen(QPen(QColor(255, 210, 190), 1.5));
    painter.setBrush(core);
    painter.drawPath(triangle);
    painter.setPen(QPen(QColor(120, 30, 70), 2));
    painter.drawLine(QPointF(24, 14), QPointF(24, 30));
    return picture;
}

// Page 2's large picture, 16 colours: a striped sun in concentric bands over the word "pennoc".
// Index 0 is the transparent ground.
QImage pennocPicture()
{
    const QSize size(536, 449);
    QList<QRgb> palette { KeyColour };
    // One key colour, 14 gradient colours and one near-white make exactly 16 entries: bands use 1
    // to 14, letters 15.
    palette += gradientPalette({ QColor(30, 40, 120), QColor(160, 60, 140), QColor(250, 150, 70), QColor(255, 240, 180) }, 14);
    palette += qRgb(240, 240, 255);
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable(palette);
    picture.fill(0);

    const QImage letters = shapeMask(size, textShape(QStringLiteral("pennoc"), sansFont(78, true), QPointF(150, 432)));
    QPainterPathStroker stroker;
    stroker.setWidth(6);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroke straddles the letter edges, 3 pixels to each side. Letters are tested first in
    // the loop below, so just the outer half shows as a dark rim.
    const QImage outline = shapeMask(size,
        stroker.createStroke(textShape(QStringLiteral("pennoc"), sansFont(78, true), QPointF(150, 432))));

    const QPointF centre(268, 200);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const double distance = qHypot(x - centre.x(), y - centre.y());
            // Moves the sun's edge and its bands in and out by up to 6 pixels, in seven lobes
            // around the centre.
            const double wave = 6 * qSin(qAtan2(y - centre.y(), x - centre.x()) * 7);
            if (letters.constScanLine(y)[x]) {
                line[x] = 15;
            } else if (outline.constScanLine(y)[x]) {
                line[x] = 1;
            } else if (distance + wave < 190) {
                // Bands from the deep rim to the pale centre, cut by widening horizontal gaps.
                const int band = qBound(0, static_cast<int>((190 - distance - wave) / 190 * 14), 13);
                // A gap may open every 22 rows, and the integer division by 30 sets its height.
                // Row 164 (stripe 44) gives a gap of one row, row 362 (stripe 242) starts one of
                // eight. Gap pixels keep index 0, so the ground shows through the sun.
                const int stripe = y - 120;
                const bool gap = stripe > 0 && stripe % 22 < stripe / 30;
                if (!gap)
                    line[x] = static_cast<uchar>(1 + band);
            } else if (y > 330 && y < 340 && x > 40 && x < 496) {
                // A bar beside the sun that changes colour every 8 pixels and cycles through
                // indexes 1 to 14. Being the last branch, it does not fill the sun's gaps.
                line[x] = static_cast<uchar>(1 + (x / 8) % 14);
            }
        }
    }
    return picture;
}

// The small picture over the large one, 16 colours: a drop with a highlight. Index 0 is the
// transparent ground.
QImage dropPicture()
{
    const QSize size(42, 50);
    QList<QRgb> palette { KeyColour };
    palette += gradientPalette({ QColor(10, 30, 90), QColor(60, 170, 220), QColor(230, 250, 255) }, 15);
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable(palette);
    picture.fill(0);
    QPainterPath drop;
    drop.moveTo(21, 2);
    drop.cubicTo(30, 18, 39, 26, 39, 35);
    // Qt counts angles counter-clockwise, so -180 runs from the right side through the bottom to
    // the left.
    drop.arcTo(QRectF(3, 18, 36, 30), 0, -180);
    drop.cubicTo(3, 26, 12, 18, 21, 2);
    const QImage mask = shapeMask(size, drop);
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            if (!mask.constScanLine(y)[x])
                continue;
            // Brightness falls from 1 at the highlight to 0 at 26 pixels: 13 pixels away gives
            // 0.5, step 7, index 8. The clamp and the added 1 keep the drop off index 0, which
            // would make a transparent hole.
            const double light = 1.0 - qHypot(x - 15, y - 30) / 26.0;
            line[x] = static_cast<uchar>(1 + qBound(0, static_cast<int>(light * 15), 14));
        }
    }
    return picture;
}

// Page 4's masked picture, 256 colours: warm strata, concentric frames and the word "esac" on the
// part the black panels leave open, and a bright slot where the hand cursor shows
// (x 336 to 352, y 6 to 183).
QImage esacPicture()
{
    const QSize size(393, 259);
    // Entries 0 to 223 are the warm ramp for strata and frames, 224 to 255 the bright ramp for
    // slot and letters.
    QList<QRgb> palette = gradientPalette({ QColor(40, 8, 12), QColor(150, 40, 30), QColor(230, 150, 60), QColor(250, 220, 150) }, 224);
    palette += gradientPalette({ QColor(255, 255, 230), QColor(200, 240, 255) }, 32);
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable(palette);

    const QImage letters = shapeMask(size, textShape(QStringLiteral("esac"), sansFont(46, true), QPointF(234, 204)));
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            int index;
            const bool slot = x >= 336 && x <= 352 && y >= 6 && y <= 183;
            // The larger of the two axis distances makes the rings square. The slot is tested
            // before them, so the frames do not cross it.
            const int ring = qMax(qAbs(x - 290), qAbs(y - 95));
            if (slot) {
                // Spreads the slot's 178 rows over the whole bright ramp: row 6 gives 224, row 94
                // gives 239 and row 183 gives 255.
                index = 224 + (y - 6) * 31 / 177;
            } else if (letters.constScanLine(y)[x]) {
                // With x at most 392 this stays between 236 and 255, inside the bright ramp.
                index = 255 - x / 20;
            } else if (ring < 80 && ring % 16 < 3) {
                index = 200 - ring;
            } else {
                const double strata = y + 12 * qSin(x / 23.0) + 5 * qSin(x / 7.0 + y / 31.0);
                // The two waves shift a row by up to 17, so the value can fall below 0 at the top
                // and pass 223 at the bottom. The clamp keeps it out of the bright ramp.
                index = qBound(0, static_cast<int>(strata * 223 / 270), 223);
            }
            line[x] = static_cast<uchar>(index);
        }
    }
    return picture;
}

// Page 4's boundary stone: a white milestone with a red cap under a dusk sky.
QImage bornePicture()
{
    QImage picture(198, 191, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(20, 30, 70));
    sky.setColorAt(1, QColor(190, 120, 110));
    painter.fillRect(0, 0, 198, 150, sky);
    QLinearGradient ground(0, 150, 0, 191);
    ground.setColorAt(0, QColor(70, 80, 40));
    ground.setColorAt(1, QColor(20, 26, 10));
    painter.fillRect(0, 150, 198, 41, ground);

    QPainterPath stone;
    stone.moveTo(54, 170);
    stone.lineTo(54, 80);
    // Starts at the left end of the ellipse, (54, 80), and goes clockwise over the top to (144,
    // 80).
    stone.arcTo(QRectF(54, 36, 90, 88), 180, -180);
    stone.lineTo(144, 170);
    stone.closeSubpath();
    QLinearGradient chalk(54, 0, 144, 0);
    chalk.setColorAt(0, QColor(250, 248, 240));
    chalk.setColorAt(1, QColor(170, 168, 160));
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(chalk);
    painter.drawPath(stone);

    QPainterPath cap;
    cap.moveTo(54, 82);
    // The same arc as the stone's, so the cap follows its rounded top exactly. It must be drawn
    // after the stone to cover it.
    cap.arcTo(QRectF(54, 36, 90, 88), 180, -180);
    cap.lineTo(144, 82);
    cap.closeSubpath();
    QLinearGradient red(54, 0, 144, 0);
    red.setColorAt(0, QColor(230, 40, 30));
    red.setColorAt(1, QColor(140, 10, 10));
    painter.setBrush(red);
    painter.drawPath(cap);

    painter.setPen(QColor(30, 30, 30));
    painter.setFont(sansFont(30, true));
    painter.drawText(QRect(54, 92, 90, 40), Qt::AlignCenter, QStringLiteral("0"));
    painter.setFont(sansFont(16));
    painter.drawText(QRect(54, 128, 90, 24), Qt::AlignCenter, QStringLiteral("km"));
    painter.setPen(QColor(255, 255, 255));
    painter.setFont(sansFont(13, true));
    painter.drawText(QRect(54, 58, 90, 20), Qt::AlignCenter, QStringLiteral("BORNE"));
    return picture;
}

// Page 5's tall picture: a column of shaded eggs, large to small, on a night-blue gradient.
QImage oeufPicture()
{
    const QSize size(134, 768);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(8, 12, 40));
    ground.setColorAt(0.5, QColor(40, 30, 70));
    ground.setColorAt(1, QColor(10, 8, 20));
    painter.fillRect(picture.rect(), ground);

    // The heights 140, 126, 112, 98, 84 and 70 with five gaps of 16 take 710 pixels, which leaves
    // 29 above and below in 768. Changing the count, the step or the gap means working out this
    // start again.
    double top = 29;
    for (int egg = 0; egg < 6; ++egg) {
        const double height = 140 - egg * 14;
        const double width = height * 0.74;
        const QRectF box((size.width() - width) / 2, top, width, height);
        QPainterPath shape;
        // Narrower above than below, as an egg is.
        shape.moveTo(box.center().x(), box.top());
        // The widest point is at 62 percent of the height. Control points straight above and below
        // it keep the side smooth where two curves meet, and the left half mirrors the right.
        shape.cubicTo(box.right() - width * 0.1, box.top(), box.right(), box.top() + height * 0.55, box.right(), box.top() + height * 0.62);
        shape.cubicTo(box.right(), box.bottom() - height * 0.08, box.center().x() + width * 0.3, box.bottom(), box.center().x(), box.bottom());
        shape.cubicTo(box.center().x() - width * 0.3, box.bottom(), box.left(), box.bottom() - height * 0.08, box.left(), box.top() + height * 0.62);
        shape.cubicTo(box.left(), box.top() + height * 0.55, box.left() + width * 0.1, box.top(), box.center().x(), box.top());
        QRadialGradient shade(box.center() + QPointF(-width * 0.18, -height * 0.15), height * 0.7);
        shade.setColorAt(0, QColor(255, 250, 235));
        shade.setColorAt(0.55, QColor(235, 205, 160));
        shade.setColorAt(1, QColor(130, 90, 60));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawPath(shape);
        top += height + 16;
    }
    return picture;
}

// Page 6's picture shown five times: a shell spiral in warm colours. The magenta ground is the
// transparent colour.
QImage shellPicture()
{
    const QSize size(109, 89);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(KeyColour);
    QPainter painter(&picture);
    // Smoothed edges would mix with the magenta and leave a fringe that no longer matches the
    // transparent colour.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPointF centre(56, 46);
    for (int step = 0; step < 254; ++step) {
        // 254 steps make about three turns while the radius grows from 2 to about 34. The discs
        // grow with it and overlap into a solid band that stays clear of the bottom-left pixel.
        const double angle = step * 0.075;
        const double radius = 2.0 * qExp(angle * 0.15);
        const QPointF point = centre + QPointF(qCos(angle) * radius * 1.15, qSin(angle) * radius);
        const double dot = 1.5 + radius * 0.22;
        // The hue runs from 0.02 to just under 0.16, red to yellow, so no disc comes near the
        // magenta key.
        const QColor colour = QColor::fromHsvF(std::fmod(0.02 + step / 254.0 * 0.14, 1.0), 0.75, 0.55 + 0.45 * step / 254.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(point, dot, dot);
    }
    painter.setPen(QColor(255, 230, 200));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 4, 4);
    return picture;
}

// The 16-colour pictures need a table of exactly 16 colours.
QImage asFourBit(QImage picture)
{
    // Padding goes at the end, so existing indexes keep their colours. A table already at 16 or
    // more passes unchanged.
    QList<QRgb> table = picture.colorTable();
    while (table.size() < 16)
        table.append(qRgb(0, 0, 0));
    picture.setColorTable(table);
    return picture;
}
}

bool makeHyperpagesAnimatedPagesPictures(const QDir& source)
{
    // The chain stops at the first write that returns false, leaving the later pictures unwritten.
    // The folder is not created here, whereas makeHyperpagesPictures does create it.
    return writeBmp(pubisPicture(), 24, picturePath(source, "Pubis1"))
        && writeBmp(asFourBit(pennocPicture()), 4, picturePath(source, "Pennoc"))
        && writeBmp(asFourBit(dropPicture()), 4, picturePath(source, "Goutte"))
        && writeBmp(esacPicture(), 8, picturePath(source, "Esac"))
        && writeBmp(bornePicture(), 24, picturePath(source, "Borne"))
        && writeBmp(oeufPicture(), 24, picturePath(source, "Oeuf"))
        && writeBmp(shellPicture(), 24, picturePath(source, "Coquille"));
}
