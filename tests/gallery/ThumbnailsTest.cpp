#include "catalogue/Catalogue.h"

#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The share of a picture's surface in each of 64 coarse colours (four steps of red, green, blue).
QHash<int, double> coarseColours(const QImage& picture)
{
    QHash<int, double> shares;
    const double pixel = 1.0 / (picture.width() * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.pixel(x, y);
            shares[qRed(colour) / 64 * 16 + qGreen(colour) / 64 * 4 + qBlue(colour) / 64] += pixel;
        }
    }
    return shares;
}

// The share of the surface that would have to change colour for one picture's coarse colours to
// become the other's: 0 for pictures of the same colours in the same amounts, 1 for pictures
// with no colour in common.
double colourDistance(const QHash<int, double>& a, const QHash<int, double>& b)
{
    double sum = 0;
    for (auto it = a.begin(); it != a.end(); ++it)
        sum += std::abs(it.value() - b.value(it.key()));
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (!a.contains(it.key()))
            sum += it.value();
    }
    return sum / 2;
}

}

// Each piece's picture in the gallery tells it apart from every other at a glance: no two are
// made of nearly the same colours in nearly the same amounts (as two small windows on one
// backdrop would be).
TEST(Thumbnails, TellEveryPieceApart)
{
    const std::vector<catalogue::Piece>& pieces = catalogue::Pieces();
    std::vector<QHash<int, double>> colours;
    for (const catalogue::Piece& piece : pieces) {
        const QImage picture(QStringLiteral(":/pictures/%1.png").arg(piece.name));
        ASSERT_EQ(picture.size(), QSize(256, 192)) << piece.name.toStdString();
        colours.push_back(coarseColours(picture));
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            EXPECT_GT(colourDistance(colours[i], colours[j]), 0.05)
                << pieces[i].name.toStdString() << " and " << pieces[j].name.toStdString() << " look alike";
        }
    }
}
