/*
 * Draws glyphs from kept pictures instead of rendering text each time. A glyph is rendered once
 * per font, white on black, and its brightness is kept as a coverage mask; each colour asked for
 * then gets its own tinted copy of that mask. The font has to be set before glyphs are measured or
 * drawn. Changing it keeps the sprites of earlier fonts, so returning to a size renders nothing
 * again.
 */
#include "roundgrid/GlyphSprites.h"

#include <QFontMetrics>

#include <algorithm>

namespace roundgrid {

namespace {

// The raster engine's multiplication of a colour channel by a coverage, rounded its way.
constexpr quint32 byteMul(quint32 channel, quint32 coverage)
{
    const quint32 product = channel * coverage;
    // Divides by 255 without a division: 255 * 255 gives 255 again, and 204 * 128 gives 102.
    return (product + (product >> 8) + 0x80) >> 8;
}

}

QFont glyphFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    // Grey antialiasing keeps the three channels equal, which lets sprite() read the blue one
    // alone as coverage.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

void GlyphSprites::setFont(const QFont& font)
{
    m_font = font;
    m_fontKey = font.key();
    // The last sprite belongs to the former font; kept, it would be returned for the same
    // character in the new one.
    m_last = nullptr;
}

GlyphSprites::Sprite& GlyphSprites::sprite(char glyph)
{
    if (m_last && m_lastGlyph == glyph)
        return *m_last;
    std::pair<QString, char> key(m_fontKey, glyph);
    auto found = m_sprites.find(key);
    if (found == m_sprites.end()) {
        // Rendered with room on every side for overhangs and antialiasing, then cut to the pixels
        // the glyph touches.
        const QFontMetrics metrics(m_font);
        const QString text { QLatin1Char(glyph) };
        const int margin = metrics.height() + 4;
        QImage canvas(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
            QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&canvas);
            painter.setFont(m_font);
            painter.setPen(Qt::white);
            painter.drawText(margin, margin + metrics.ascent(), text);
        }
        // Starts inside out, so the first touched pixel sets all four edges; right stays -1 if
        // there is none.
        int left = canvas.width(), top = canvas.height(), right = -1, bottom = -1;
        for (int y = 0; y < canvas.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x) {
                if (qBlue(line[x]) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        Sprite made;
        // A blank glyph, such as a space, is stored with a null coverage, which draw() skips.
        if (right >= 0) {
            made.coverage = QImage(right - left + 1, bottom - top + 1, QImage::Format_Grayscale8);
            for (int y = top; y <= bottom; ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
                uchar* out = made.coverage.scanLine(y - top);
                for (int x = left; x <= right; ++x)
                    out[x - left] = static_cast<uchar>(qBlue(line[x]));
            }
            // Relative to the text's top-left: with a margin of 24, a glyph starting at x 23 gets
            // -1, an overhang to the left.
            made.offset = QPoint(left - margin, top - margin);
        }
        found = m_sprites.emplace(key, std::move(made)).first;
    }
    m_lastGlyph = glyph;
    // The pointer outlives this call, so the container must not move its elements when others are
    // added.
    m_last = &found->second;
    return *m_last;
}

const QImage& GlyphSprites::tinted(Sprite& sprite, QRgb colour)
{
    // A quick slot ahead of the map lookup; for shades of pure blue it is the blue value itself.
    // Other colours can share a slot, so the stored colour is compared as well.
    Sprite::Recent& recent = sprite.recent[(qRed(colour) ^ qGreen(colour) ^ qBlue(colour)) & 0xFF];
    if (recent.image && recent.colour == colour)
        return *recent.image;
    auto found = sprite.tinted.find(colour);
    if (found != sprite.tinted.end()) {
        recent = { colour, &found->second };
        return found->second;
    }
    const QImage& coverage = sprite.coverage;
    QImage copy(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const quint32 red = qRed(colour), green = qGreen(colour), blue = qBlue(colour);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* in = coverage.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x) {
            const quint32 a = in[x];
            // The format is premultiplied: the colour channels are scaled by the coverage, which
            // also becomes the alpha.
            out[x] = qRgba(byteMul(red, a), byteMul(green, a), byteMul(blue, a), byteMul(255, a));
        }
    }
    const QImage& made = sprite.tinted.emplace(colour, std::move(copy)).first->second;
    recent = { colour, &made };
    return made;
}

QRect GlyphSprites::bounds(char glyph)
{
    const Sprite& drawn = sprite(glyph);
    return QRect(drawn.offset, drawn.coverage.size());
}

void GlyphSprites::draw(QPainter& painter, QPoint origin, char glyph, QRgb colour)
{
    Sprite& drawn = sprite(glyph);
    if (drawn.coverage.isNull())
        return;
    // Alpha is forced to opaque, so colours that differ only in alpha share one tinted copy.
    painter.drawImage(origin + drawn.offset, tinted(drawn, colour | 0xFF000000u));
}

}
