#include "BmpWriter.h"
#include "HyperpagesPictureFiles.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

// The pictures of hyperpages' strip and of its pages 1 and 3, all 24 bits per pixel.

namespace {
// The button of a content page: a small grey-green bead with a light rim.
QImage boutonPicture()
{
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient bead(QPointF(4.5, 4.0), 7);
    bead.setColorAt(0, QColor(230, 240, 232));
    bead.setColorAt(0.5, QColor(120, 150, 140));
    bead.setColorAt(1, QColor(40, 60, 55));
    painter.setBrush(bead);
    painter.setPen(QPen(QColor(198, 231, 222), 1));
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return picture;
}

// The active indicator: the same bead lit in the highlight colour, with a dark centre.
QImage boutonActifPicture()
{
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(6, 6), 6.5);
    glow.setColorAt(0, QColor(255, 255, 255));
    glow.setColorAt(0.55, QColor(198, 231, 222));
    glow.setColorAt(1, QColor(60, 110, 100));
    painter.setBrush(glow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    painter.setBrush(QColor(20, 40, 36));
    painter.drawEllipse(QRectF(4.5, 4.5, 3, 3));
    return picture;
}

// The exit image on the silver box: a dark door, ajar, with an arrow leaving it.
QImage sortiePicture()
{
    QImage picture(18, 16, QImage::Format_RGB32);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setPen(QColor(40, 40, 48));
    painter.setBrush(QColor(70, 70, 84));
    painter.drawRect(1, 1, 8, 13);
    painter.setBrush(QColor(150, 40, 40));
    QPolygon door { { 2, 2 }, { 7, 4 }, { 7, 14 }, { 2, 13 } };
    painter.drawPolygon(door);
    painter.setPen(QPen(QColor(0, 0, 0), 2));
    painter.drawLine(10, 8, 15, 8);
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(0, 0, 0));
    painter.drawPolygon(QPolygon { { 13, 5 }, { 17, 8 }, { 13, 11 } });
    return picture;
}

// Page 1's portrait: a head and shoulders in warm light before a dusk window, a cup of chocolate
// and a blue toothbrush standing in for what the text says.
QImage maPhotoPicture()
{
    QImage picture(175, 232, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 232);
    wall.setColorAt(0, QColor(40, 48, 86));
    wall.setColorAt(0.55, QColor(140, 90, 110));
    wall.setColorAt(1, QColor(230, 170, 120));
    painter.fillRect(picture.rect(), wall);

    // The window behind, with its cross.
    painter.setPen(QPen(QColor(20, 20, 30), 4));
    painter.setBrush(QColor(255, 210, 150, 70));
    painter.drawRect(QRectF(18, 18, 139, 110));
    painter.drawLine(87, 18, 87, 128);
    painter.drawLine(18, 70, 157, 70);

    // Shoulders and head.
    QPainterPath shoulders;
    shoulders.moveTo(10, 232);
    shoulders.cubicTo(18, 170, 60, 158, 87, 158);
    shoulders.cubicTo(114, 158, 157, 170, 165, 232);
    shoulders.closeSubpath();
    QLinearGradient coat(0, 158, 0, 232);
    coat.setColorAt(0, QColor(60, 80, 150));
    coat.setColorAt(1, QColor(20, 26, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(coat);
    painter.drawPath(shoulders);
    painter.setBrush(QColor(210, 160, 130));
    painter.drawRect(QRectF(76, 136, 22, 28));
    QRadialGradient skin(QPointF(80, 96), 44);
    skin.setColorAt(0, QColor(250, 214, 184));
    skin.setColorAt(1, QColor(190, 130, 100));
    painter.setBrush(skin);
    painter.drawEllipse(QRectF(55, 70, 64, 80));
    painter.setBrush(QColor(60, 36, 28));
    QPainterPath hair;
    hair.moveTo(53, 108);
    hair.cubicTo(46, 60, 120, 48, 122, 104);
    hair.cubicTo(110, 78, 74, 74, 53, 108);
    painter.drawPath(hair);
    painter.setBrush(QColor(40, 30, 30));
    painter.drawEllipse(QRectF(72, 104, 6, 5));
    painter.drawEllipse(QRectF(96, 104, 6, 5));
    painter.setPen(QPen(QColor(150, 70, 70), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(77, 118, 20, 14), 200 * 16, 140 * 16);

    // The cup and the toothbrush in the foreground.
    painter.setPen(QPen(QColor(250, 240, 225), 2));
    painter.setBrush(QColor(110, 60, 30));
    painter.drawRoundedRect(QRectF(118, 192, 34, 30), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(148, 198, 12, 14));
    painter.setPen(QPen(QColor(40, 90, 220), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(22, 226), QPointF(46, 176));
    painter.setPen(QPen(QColor(240, 250, 255), 3));
    painter.drawLine(QPointF(44, 181), QPointF(50, 170));

    painter.setFont(sansFont(12, false, true));
    painter.setPen(QColor(255, 235, 210));
    painter.drawText(QRectF(0, 0, 170, 14), Qt::AlignRight, QStringLiteral("moi"));
    return picture;
}

// Page 3's landscape: a glass-green plastic crate inside a second one, on a sunlit floor.
QImage glaviolePicture()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 150);
    sky.setColorAt(0, QColor(20, 40, 70));
    sky.setColorAt(1, QColor(120, 160, 170));
    painter.fillRect(QRect(0, 0, 320, 150), sky);
    QLinearGradient floor(0, 150, 0, 240);
    floor.setColorAt(0, QColor(170, 140, 90));
    floor.setColorAt(1, QColor(70, 50, 30));
    painter.fillRect(QRect(0, 150, 320, 90), floor);
    for (int board = 0; board < 9; ++board) {
        painter.setPen(QPen(QColor(60, 40, 20, 120), 1));
        painter.drawLine(QPointF(160 + (board - 4) * 12, 150), QPointF(160 + (board - 4) * 70, 240));
    }

    // Two crates, the small one inside the large one, drawn as open boxes with ribs.
    const auto crate = [&painter](QRectF front, double depth, QColor colour) {
        const QPointF shift(depth, -depth * 0.6);
        QPolygonF top { front.topLeft(), front.topLeft() + shift, front.topRight() + shift, front.topRight() };
        QPolygonF side { front.topRight(), front.topRight() + shift, front.bottomRight() + shift, front.bottomRight() };
        painter.setPen(QPen(colour.darker(200), 1.5));
        painter.setBrush(colour.lighter(130));
        painter.drawPolygon(top);
        painter.setBrush(colour.darker(130));
        painter.drawPolygon(side);
        painter.setBrush(colour);
        painter.drawRect(front);
        painter.setPen(QPen(colour.darker(160), 2));
        for (double x = front.left() + front.width() / 6; x < front.right() - 1; x += front.width() / 6)
            painter.drawLine(QPointF(x, front.top() + 6), QPointF(x, front.bottom() - 6));
    };
    crate(QRectF(60, 120, 190, 96), 40, QColor(40, 160, 120, 230));
    crate(QRectF(110, 96, 92, 50), 22, QColor(230, 120, 40, 240));

    painter.setFont(sansFont(20, true, true));
    painter.setPen(QColor(255, 250, 230));
    painter.drawText(QRectF(8, 6, 304, 28), Qt::AlignLeft, QStringLiteral("glaviole"));
    return picture;
}

// Page 3's small picture: an identity photo, a face on a card whose eyes, buttons and stars are
// pure yellow (the hand cursor shows over them); its ground, the colour of the bottom-left pixel,
// is pure magenta, which no other pixel takes, so Glaviole shows round the card. Drawn without
// smoothing so that the yellow stays pure and the ground stays one colour.
QImage photoIdPicture()
{
    const QColor ground(255, 0, 255);
    const QColor yellow(255, 255, 0);
    QImage picture(109, 89, QImage::Format_RGB32);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(30, 30, 40), 2));
    painter.setBrush(QColor(236, 232, 220));
    painter.drawRoundedRect(QRect(6, 6, 97, 77), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 120, 170));
    painter.drawRect(QRect(12, 14, 40, 56));
    painter.setBrush(QColor(230, 190, 160));
    painter.drawEllipse(QRect(20, 22, 24, 30));
    painter.setBrush(QColor(40, 40, 60));
    painter.drawRect(QRect(16, 54, 32, 16));
    painter.setBrush(yellow);
    painter.drawRect(QRect(25, 32, 5, 4));
    painter.drawRect(QRect(35, 32, 5, 4));
    painter.drawRect(QRect(30, 58, 4, 4));
    painter.drawRect(QRect(30, 64, 4, 4));
    for (int star = 0; star < 3; ++star) {
        const QPointF centre(66 + star * 13, 62);
        QPolygonF points;
        for (int corner = 0; corner < 10; ++corner) {
            const double radius = corner % 2 ? 2.5 : 6;
            const double angle = -M_PI / 2 + corner * M_PI / 5;
            points << centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        }
        painter.drawPolygon(points);
    }
    painter.setPen(QColor(30, 30, 40));
    painter.setFont(sansFont(9, true));
    painter.drawText(QRect(56, 14, 44, 12), Qt::AlignLeft, QStringLiteral("IDENTITÉ"));
    painter.setPen(QPen(QColor(120, 120, 130), 1));
    for (int line = 0; line < 3; ++line)
        painter.drawLine(58, 32 + line * 7, 98, 32 + line * 7);
    painter.end();
    return picture;
}
}

bool makeHyperpagesPictures(const QDir& source)
{
    source.mkpath(QStringLiteral("pieces/hyperpages/pictures"));
    return writeBmp(boutonPicture(), 24, picturePath(source, "Bouton"))
        && writeBmp(boutonActifPicture(), 24, picturePath(source, "BoutonActif"))
        && writeBmp(sortiePicture(), 24, picturePath(source, "Sortie"))
        && writeBmp(maPhotoPicture(), 24, picturePath(source, "MaPhoto"))
        && writeBmp(glaviolePicture(), 24, picturePath(source, "Glaviole"))
        && writeBmp(photoIdPicture(), 24, picturePath(source, "Photo_id"));
}
