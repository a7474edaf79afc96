/*
 * Builds a whole bitmap file in memory and writes it in one go: 54 bytes of headers, the colour
 * table if there is one, then the pixel rows. The two put helpers append numbers low byte first on
 * any machine, and pixelRow packs one row. writeBmp refuses unsupported depths first, since
 * pixelRow would leave such rows blank.
 */
#include "BmpWriter.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace {
void putLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray pixelRow(const QImage& image, int y, int bitsPerPixel, int stride)
{
    // The zero fill matters twice: it supplies the padding bytes, and the 4-bit and 1-bit cases OR
    // their pixels into it.
    QByteArray row(stride, '\0');
    auto* bytes = reinterpret_cast<uchar*>(row.data());
    for (int x = 0; x < image.width(); ++x) {
        switch (bitsPerPixel) {
        case 24: {
            const QRgb colour = image.pixel(x, y);
            // The format stores blue first, then green and red.
            bytes[3 * x] = static_cast<uchar>(qBlue(colour));
            bytes[3 * x + 1] = static_cast<uchar>(qGreen(colour));
            bytes[3 * x + 2] = static_cast<uchar>(qRed(colour));
            break;
        }
        case 8:
            bytes[x] = static_cast<uchar>(image.pixelIndex(x, y));
            break;
        case 4:
            // The left pixel of a pair takes the high half: indices 5 and 10 pack into 0x5A.
            bytes[x / 2] |= static_cast<uchar>(image.pixelIndex(x, y) << (x % 2 ? 0 : 4));
            break;
        case 1:
            // The leftmost pixel takes the top bit: x = 10 lands in byte 1, shifted left by 5.
            bytes[x / 8] |= static_cast<uchar>(image.pixelIndex(x, y) << (7 - x % 8));
            break;
        }
    }
    return row;
}
}

bool writeBmp(const QImage& image, int bitsPerPixel, const QString& path)
{
    const bool indexed = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (!indexed && bitsPerPixel != 24)
        return false;
    const QList<QRgb> table = indexed ? image.colorTable() : QList<QRgb>();
    if (indexed && (table.isEmpty() || table.size() > (1 << bitsPerPixel)))
        return false;

    // Rows are padded to a multiple of 4 bytes: 286 pixels at 8 bits take 288.
    const int stride = ((image.width() * bitsPerPixel + 31) / 32) * 4;
    // Also the offset of the pixels: 54 for true colour, 1078 with a full 256-colour table.
    const quint32 headersSize = 14 + 40 + 4 * static_cast<quint32>(table.size());
    const quint32 pixelsSize = static_cast<quint32>(stride) * static_cast<quint32>(image.height());

    QByteArray out;
    out.append("BM", 2);
    putLE32(out, headersSize + pixelsSize);
    putLE32(out, 0);
    putLE32(out, headersSize);
    putLE32(out, 40);
    putLE32(out, static_cast<quint32>(image.width()));
    putLE32(out, static_cast<quint32>(image.height())); // positive: rows stored bottom-up
    putLE16(out, 1);
    putLE16(out, static_cast<quint16>(bitsPerPixel));
    putLE32(out, 0); // no compression
    putLE32(out, pixelsSize);
    putLE32(out, 3780); // 96 dots per inch, in dots per metre
    putLE32(out, 3780);
    putLE32(out, static_cast<quint32>(table.size()));
    putLE32(out, 0);
    for (const QRgb colour : table) {
        out.append(static_cast<char>(qBlue(colour)));
        out.append(static_cast<char>(qGreen(colour)));
        out.append(static_cast<char>(qRed(colour)));
        // Table entries are four bytes long, the last one unused.
        out.append('\0');
    }
    for (int y = image.height() - 1; y >= 0; --y)
        out.append(pixelRow(image, y, bitsPerPixel, stride));

    QFile file(path);
    // A short write counts as a failure too.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
