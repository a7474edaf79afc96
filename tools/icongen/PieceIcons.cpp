#include "PieceIcons.h"

#include "catalogue/Catalogue.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Side = 256;
const QColor Silver(192, 192, 192); // the small sound windows' face
const QColor WindowBlue(0, 0, 255); // the transparent field of those windows' buttons

QImage blank(const QColor& colour)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A square out of a picture: its side a fraction of the picture's shorter side, centred at a point
// given as fractions of the picture's width and height, kept inside the picture.
QImage squareCut(const QImage& picture, double centreX, double centreY, double fraction)
{
    const int side = static_cast<int>(std::min(picture.width(), picture.height()) * fraction);
    const int left = std::clamp(static_cast<int>(picture.width() * centreX) - side / 2, 0, picture.width() - side);
    const int top = std::clamp(static_cast<int>(picture.height() * centreY) - side / 2, 0, picture.height() - side);
    return picture.copy(left, top, side, side)
        .scaled(Side, Side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture with one colour made see-through, as the pieces show their letters and buttons.
QImage keyedOut(const QImage& picture, QRgb key)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (key & 0xffffff))
                line[x] = 0;
    }
    return image;
}

// Rounded corners, so that the square sits in a menu like other programs' icons.
QImage rounded(const QImage& square)
{
    QImage image(Side, Side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, Side, Side), 28, 28);
    painter.setClipPath(outline);
    painter.drawImage(0, 0, square);
    return image;
}

QImage stillpictureIcon(const QImage& sunset) { return squareCut(sunset, 0.5, 0.42, 0.72); }

// Day and night, split along the diagonal: the two pictures the piece swaps.
QImage pictureswapIcon(const QImage& day, const QImage& night)
{
    QImage image = squareCut(day, 0.62, 0.5, 1.0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath lowerRight;
    lowerRight.addPolygon(QPolygonF({ QPointF(Side, 0), QPointF(Side, Side), QPointF(0, Side) }));
    painter.setClipPath(lowerRight);
    painter.drawImage(0, 0, squareCut(night, 0.35, 0.5, 1.0));
    painter.setClipping(false);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawLine(QPointF(Side, 0), QPointF(0, Side));
    return image;
}

QImage cursororbitIcon(const QImage& orbit) { return squareCut(orbit, 0.5, 0.6, 0.76); }

QImage hyperpagesIcon(const QImage& milestone) { return squareCut(milestone, 0.5, 0.5, 0.92); }

// Letters from the piece's strip and a walk of equals signs on black, never cleared.
QImage letterfieldIcon(const QImage& alphabet, const QImage& equals)
{
    QImage image = blank(Qt::black);
    QPainter painter(&image);
    const QImage letters = keyedOut(alphabet, qRgb(255, 255, 255));
    const int cell = letters.width() / 26;
    const struct {
        char letter;
        int x, y;
    } placed[] = { { 'L', 24, 16 }, { 'E', 116, 8 }, { 'T', 60, 104 }, { 'C', 168, 92 } };
    for (const auto& p : placed) {
        const QImage glyph = letters.copy((p.letter - 'A') * cell, 0, cell, letters.height());
        painter.drawImage(QRect(p.x, p.y, cell * 3, letters.height() * 3), glyph);
    }
    const QImage sign = keyedOut(equals, qRgb(0, 0, 0));
    for (int step = 0; step < 6; ++step)
        painter.drawImage(QRect(12 + step * 40, 234 - step * 4, 30, 18), sign);
    return image;
}

// The small silver window with its own button pictures, the blue field let through.
void drawButton(QPainter& painter, const QImage& button, int x, int y)
{
    painter.drawImage(QRect(x, y, 50, 50), keyedOut(button, WindowBlue.rgb()));
}

QImage kallo0Icon(const QImage& close)
{
    QImage image = blank(Silver);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawButton(painter, close, 196, 10);
    // The low hum: two slow periods of a sine across the window.
    QPolygonF hum;
    for (int x = 16; x <= 240; x += 2)
        hum << QPointF(x, 150 + 52 * std::sin((x - 16) * 4 * M_PI / 224));
    painter.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(hum);
    return image;
}

QImage kallo1Icon(const QImage& left, const QImage& right)
{
    QImage image = blank(Silver);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawButton(painter, left, 8, 190);
    drawButton(painter, right, 198, 190);
    // A restless trace, the same on every run.
    QRandomGenerator wobble(1);
    QPolygonF trace;
    for (int x = 12; x <= 244; x += 8)
        trace << QPointF(x, 100 + 34 * std::sin(x * 0.09) + wobble.bounded(-26, 27));
    painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(trace);
    return image;
}

// Blue letters falling in a round window on black.
QImage roundgridIcon()
{
    QImage image = blank(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QPointF(Side / 2.0, Side / 2.0), 116, 116);
    painter.setClipPath(circle);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(44);
    font.setBold(true);
    painter.setFont(font);
    QRandomGenerator letters(3);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int shade = 90 + 165 * ((row + column) % 6) / 5;
            painter.setPen(QColor(0, 0, shade));
            const QChar letter(QLatin1Char(static_cast<char>('A' + letters.bounded(26))));
            painter.drawText(QRect(column * 43, row * 43, 43, 43), Qt::AlignCenter, letter);
        }
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor(0, 0, 252), 6));
    painter.drawPath(circle);
    return image;
}

// Four of the pieces side by side, for the program that shows them all.
QImage galleryIcon(const QImage& a, const QImage& b, const QImage& c, const QImage& d)
{
    QImage image = blank(QColor(24, 24, 32));
    QPainter painter(&image);
    const int gap = 12;
    const int tile = (Side - 3 * gap) / 2;
    const QImage* tiles[] = { &a, &b, &c, &d };
    for (int i = 0; i < 4; ++i)
        painter.drawImage(QRect(gap + (i % 2) * (tile + gap), gap + (i / 2) * (tile + gap), tile, tile), *tiles[i]);
    return image;
}

}

std::vector<PieceIcon> makePieceIcons(const QDir& source)
{
    bool allRead = true;
    const auto read = [&](const char* path) {
        const QImage picture(source.filePath(QLatin1String(path)));
        if (picture.isNull()) {
            std::fprintf(stderr, "icongen: %s could not be read\n", path);
            allRead = false;
        }
        return picture;
    };
    const QImage sunset = read("pieces/stillpicture/pictures/Image1.bmp");
    const QImage day = read("pieces/pictureswap/pictures/Image1.bmp");
    const QImage night = read("pieces/pictureswap/pictures/Image2.bmp");
    const QImage orbit = read("pieces/cursororbit/pictures/ImageGraphique.jpg");
    const QImage milestone = read("pieces/hyperpages/pictures/Borne.bmp");
    const QImage alphabet = read("pieces/letterfield/Alphabet.bmp");
    const QImage equals = read("pieces/letterfield/pictures/egal.bmp");
    const QImage close = read("libs/soundwindows/pictures/ImageButtonClose.bmp");
    const QImage left = read("libs/soundwindows/pictures/ImageButtonLeft.bmp");
    const QImage right = read("libs/soundwindows/pictures/ImageButtonRight.bmp");
    if (!allRead)
        return {};

    const QImage still = stillpictureIcon(sunset);
    const QImage swap = pictureswapIcon(day, night);
    const QImage circling = cursororbitIcon(orbit);
    const QImage pages = hyperpagesIcon(milestone);
    // Each piece's drawing, by the name the catalogue gives the piece.
    const QHash<QString, QImage> drawings = {
        { QStringLiteral("hyperpages"), pages },
        { QStringLiteral("letterfield"), letterfieldIcon(alphabet, equals) },
        { QStringLiteral("Kallo0"), kallo0Icon(close) },
        { QStringLiteral("Kallo1"), kallo1Icon(left, right) },
        { QStringLiteral("roundgrid"), roundgridIcon() },
        { QStringLiteral("cursororbit"), circling },
        { QStringLiteral("pictureswap"), swap },
        { QStringLiteral("stillpicture"), still },
    };
    std::vector<PieceIcon> icons { { catalogue::GalleryDesktopName(), rounded(galleryIcon(still, swap, circling, pages)) } };
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        if (!drawings.contains(piece.name)) {
            std::fprintf(stderr, "icongen: no icon is drawn for the piece %s\n", qPrintable(piece.name));
            return {};
        }
        icons.push_back({ catalogue::DesktopName(piece), rounded(drawings.value(piece.name)) });
    }
    return icons;
}
