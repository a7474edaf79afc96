/*
 * Paints two views of the same hills in different light and writes each as a 24-bit bitmap. Both
 * picture functions work from back to front, sky, then sun or stars and moon, then hills, then the
 * word, so later steps cover earlier ones. The hills and the word come from shared helpers that
 * take only colours and text, which keeps the outline identical in both pictures.
 */
#include "BmpWriter.h"
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {
// The hill paths and the star range repeat these numbers, so a new size must be changed there too.
const QSize PictureSize(495, 350);

void drawHills(QPainter& painter, const QColor& near, const QColor& far)
{
    QPainterPath back;
    back.moveTo(0, 250);
    back.cubicTo(120, 170, 250, 290, 495, 210);
    back.lineTo(495, 350);
    back.lineTo(0, 350);
    painter.fillPath(back, far);
    QPainterPath front;
    front.moveTo(0, 300);
    front.cubicTo(160, 240, 330, 330, 495, 270);
    front.lineTo(495, 350);
    front.lineTo(0, 350);
    painter.fillPath(front, near);
}

void drawWord(QPainter& painter, const QString& word, const QColor& colour)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(54);
    font.setBold(true);
    painter.setFont(font);
    // The callers leave the painter without a pen, and text needs one. The shadow goes first so
    // that the word covers it.
    painter.setPen(QColor(0, 0, 0, 120));
    painter.drawText(QRect(4, 4, PictureSize.width(), 90), Qt::AlignCenter, word);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, PictureSize.width(), 90), Qt::AlignCenter, word);
}

QImage dayPicture()
{
    QImage picture(PictureSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(40, 120, 220));
    sky.setColorAt(1, QColor(190, 230, 255));
    painter.fillRect(picture.rect(), sky);
    // Gradient and ellipse share the radius 60: the disc is opaque out to 0.6 of it, 36 pixels,
    // then fades to nothing at the rim.
    QRadialGradient sun(QPointF(380, 110), 60);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(0.6, QColor(255, 210, 60));
    sun.setColorAt(1, QColor(255, 210, 60, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(380, 110), 60, 60);
    drawHills(painter, QColor(60, 150, 60), QColor(120, 190, 110));
    drawWord(painter, QStringLiteral("le jour"), QColor(255, 255, 255));
    return picture;
}

QImage nightPicture()
{
    QImage picture(PictureSize, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(5, 8, 30));
    sky.setColorAt(1, QColor(40, 40, 100));
    painter.fillRect(picture.rect(), sky);
    QRandomGenerator stars(7);
    painter.setPen(Qt::NoPen);
    for (int star = 0; star < 90; ++star) {
        // The bound is exclusive, so alpha runs from 120 to 255, the highest QColor accepts.
        painter.setBrush(QColor(255, 255, 220, 120 + stars.bounded(136)));
        painter.drawEllipse(QPointF(stars.bounded(495), stars.bounded(230)), 1.2, 1.2);
    }
    painter.setBrush(QColor(245, 240, 210));
    painter.drawEllipse(QPointF(110, 110), 44, 44);
    // A second disc, shifted right and up, cuts the moon to a crescent. It spills onto the sky, so
    // its colour stays near the gradient there, about (16, 18, 52) at y 96.
    painter.setBrush(QColor(12, 16, 50));
    painter.drawEllipse(QPointF(130, 96), 40, 40);
    drawHills(painter, QColor(10, 30, 30), QColor(25, 45, 70));
    drawWord(painter, QStringLiteral("la nuit"), QColor(250, 220, 120));
    return picture;
}
}

// Two views of one landscape, by day and by night.
bool makePictureswapPictures(const QDir& source)
{
    return writeBmp(dayPicture(), 24, source.filePath(QStringLiteral("pieces/pictureswap/pictures/Image1.bmp")))
        && writeBmp(nightPicture(), 24, source.filePath(QStringLiteral("pieces/pictureswap/pictures/Image2.bmp")));
}
