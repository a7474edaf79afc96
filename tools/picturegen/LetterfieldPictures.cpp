#include "BmpWriter.h"
#include "IndexedCanvas.h"
#include "Pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Two colours, black first: the window draws these pictures with black transparent.
QImage blackAndWhite(QSize size)
{
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    picture.fill(0);
    return picture;
}

void paintMask(QImage& picture, const QImage& mask)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(mask.pixel(x, y)) >= 128)
                picture.setPixel(x, y, 1);
}

// The opening picture: a few short lines of white text, set like a poem on a black page, with a
// thin rule under the title. It is drawn six rows down, so nothing lies in its last six rows.
QImage phrasePicture()
{
    const QSize size(800, 600);
    QImage picture = blackAndWhite(size);
    QPainterPath shape;

    QFont title(QStringLiteral("Liberation Serif"));
    title.setPixelSize(46);
    title.setItalic(true);
    QPainterPath heading = centredText(QStringLiteral("champ de lettres"), title, QSize(800, 150));
    shape.addPath(heading);
    shape.addRect(300, 118, 200, 2);

    QFont body(QStringLiteral("Liberation Serif"));
    body.setPixelSize(30);
    const QStringList lines {
        QStringLiteral("les lettres tombent comme la pluie"),
        QStringLiteral("deux chemins d'égaux se croisent"),
        QStringLiteral("au milieu du champ"),
        QStringLiteral("une ligne passe et repasse"),
        QStringLiteral("et noircit ce qu'elle touche"),
    };
    const QFontMetrics metrics(body);
    int baseline = 215;
    for (const QString& line : lines) {
        const int left = (800 - metrics.horizontalAdvance(line)) / 2;
        shape.addPath(textShape(line, body, QPointF(left, baseline)));
        baseline += 62;
    }

    QFont note(QStringLiteral("Liberation Sans"));
    note.setPixelSize(15);
    note.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    shape.addPath(textShape(QStringLiteral("← →  poussent le chemin du haut      Échap  termine"), note,
        QPointF(175, 560)));

    paintMask(picture, shapeMask(size, shape));
    return picture;
}

// The sign the walks stamp: an equals sign of two bars 13 pixels long and two rows thick.
QImage egalPicture()
{
    QImage picture = blackAndWhite(QSize(15, 9));
    for (int x = 1; x <= 13; ++x)
        for (int y : { 2, 3, 5, 6 })
            picture.setPixel(x, y, 1);
    return picture;
}

// The letter strip: 26 cells of 20 x 32 pixels, A to Z, dark letters on white. The window stamps
// the cells with a bitwise AND, so the white leaves the screen alone and each letter tints what it
// falls on; the letters run through deep colours from indigo to wine along the alphabet.
QImage alphabetPicture()
{
    constexpr int Cell = 20;
    constexpr int Height = 32;
    QImage picture(Cell * 26, Height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(27);
    font.setBold(true);
    const QList<QRgb> inks = gradientPalette(
        { QColor(30, 20, 110), QColor(10, 90, 80), QColor(120, 60, 0), QColor(110, 10, 50) }, 26);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (int n = 0; n < 26; ++n) {
        QPainterPath letter = centredText(letters.mid(n, 1), font, QSize(Cell, Height));
        // Wide letters are narrowed to stay inside their cell.
        const QRectF bounds = letter.boundingRect();
        if (bounds.width() > Cell - 2) {
            QTransform narrow;
            narrow.translate(Cell / 2.0, 0);
            narrow.scale((Cell - 2) / bounds.width(), 1);
            narrow.translate(-Cell / 2.0, 0);
            letter = narrow.map(letter);
        }
        letter.translate(n * Cell, 0);
        painter.fillPath(letter, QColor(inks[n]));
    }
    return picture;
}

}

bool makeLetterfieldPictures(const QDir& source)
{
    return writeBmp(phrasePicture(), 1, source.filePath(QStringLiteral("pieces/letterfield/pictures/phrase.bmp")))
        && writeBmp(egalPicture(), 1, source.filePath(QStringLiteral("pieces/letterfield/pictures/egal.bmp")))
        && writeBmp(alphabetPicture(), 24, source.filePath(QStringLiteral("pieces/letterfield/Alphabet.bmp")));
}
