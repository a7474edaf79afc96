/*
 * Computes an indexed picture pixel by pixel. The first matching test decides: lettering, ground
 * below the wavy horizon, sun outside its gaps, and otherwise sky. Each case picks an index inside
 * its own region of the colour table, so the region constants, the order of the palette and the
 * loop have to agree.
 */
#include "BmpWriter.h"
#include "IndexedCanvas.h"
#include "Pictures.h"

#include <QtMath>

namespace {
// Colour table regions of the still picture.
constexpr int SkyFirst = 0, SkyCount = 160;
constexpr int SunFirst = 160, SunCount = 48;
constexpr int GroundFirst = 208, GroundCount = 32;
constexpr int LetterFirst = 240, LetterCount = 16;

QList<QRgb> stillPalette()
{
    QList<QRgb> palette;
    // Appended in the order of the region starts. The counts add up to 256, as many entries as a
    // uchar index can reach.
    palette += gradientPalette({ QColor(18, 10, 48), QColor(92, 30, 110), QColor(214, 80, 120), QColor(250, 170, 90) }, SkyCount);
    palette += gradientPalette({ QColor(255, 140, 40), QColor(255, 236, 150) }, SunCount);
    palette += gradientPalette({ QColor(20, 70, 80), QColor(6, 14, 22) }, GroundCount);
    palette += gradientPalette({ QColor(255, 250, 230), QColor(190, 220, 255) }, LetterCount);
    return palette;
}

int horizonAt(int x)
{
    return 470 + qRound(28 * qSin(x / 95.0) + 14 * qSin(x / 37.0 + 1.3));
}
}

// A striped sun setting behind rolling hills, with a perspective grid and a line of lettering.
bool makeStillpicturePictures(const QDir& source)
{
    const QSize size(700, 699);
    QImage picture(size, QImage::Format_Indexed8);
    picture.setColorTable(stillPalette());

    QFont font(QStringLiteral("Liberation Serif"), 10);
    font.setPixelSize(64);
    font.setItalic(true);
    const QImage letters = shapeMask(size, textShape(QStringLiteral("nature immobile"), font, QPointF(110, 650)));

    const QPointF sun(350, 330);
    const double sunRadius = 170;
    for (int y = 0; y < size.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            int index;
            const int horizon = horizonAt(x);
            const double distance = qHypot(x - sun.x(), y - sun.y());
            if (letters.constScanLine(y)[x] > 0) {
                index = LetterFirst + x * LetterCount / size.width();
            } else if (y >= horizon) {
                const int depth = (y - horizon) * (GroundCount - 1) / (size.height() - horizon + 1);
                const bool gridRow = ((y - 470) * (y - 470) / 40) % 12 == 0;
                // Columns fan out from x 350 as y grows: at y 530 the divisor is 100 and they
                // stand 100 pixels apart, at y 630 200 pixels.
                const bool gridColumn = qAbs((x - 350) * 60 / qMax(1, y - 430)) % 60 == 0;
                index = GroundFirst + ((gridRow || gridColumn) ? 0 : depth);
            } else if (distance < sunRadius && !(y > sun.y() && (y / 9) % 3 == 0)) {
                // Runs from high indexes at the top to low ones at the bottom: the centre row 330
                // gives 170 / 340 * 48 = 24.
                index = SunFirst + qMin(SunCount - 1, static_cast<int>((sun.y() + sunRadius - y) / (2 * sunRadius) * SunCount));
            } else {
                const double wave = 10 * qSin(x / 60.0 + y / 140.0);
                // The gradient ends at this column's own horizon. The wave can push past either
                // end: y 465, wave 10 and horizon 470 give 161, clamped to 159.
                index = SkyFirst + qBound(0, static_cast<int>((y + wave) * SkyCount / horizon), SkyCount - 1);
            }
            line[x] = static_cast<uchar>(index);
        }
    }
    return writeBmp(picture, 8, source.filePath(QStringLiteral("pieces/stillpicture/pictures/Image1.bmp")));
}
