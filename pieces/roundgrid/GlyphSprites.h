#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <array>
#include <map>
#include <unordered_map>
#include <utility>

namespace roundgrid {

// Draws one-character texts on an RGB32 picture exactly as QPainter::drawText does with an opaque
// pen, but from ready-made sprites. The raster engine blends an opaque pen colour c over a pixel
// d at glyph coverage a as BYTE_MUL(c, a) + BYTE_MUL(d, 255 - a), which is source-over of the
// premultiplied pixel BYTE_MUL(c, a): so the coverage of each glyph is rendered once per pixel
// size (by drawText itself, white on black), a premultiplied copy is kept per colour, and drawing
// a glyph is one drawImage. Above 64 pixels Qt no longer caches glyphs and fills their outlines
// on every call, which makes the plain way more than thirty times slower.
class GlyphSprites {
public:
    // The font the next draws use. Sprites of earlier fonts are kept, so a font that comes back
    // costs nothing.
    void setFont(const QFont& font);

    // Draws the glyph with the top-left corner of its text cell at origin, like drawText at
    // (origin.x, origin.y + ascent), with the painter's composition mode left at source-over.
    void draw(QPainter& painter, QPoint origin, char glyph, QRgb colour);

    // The pixels a glyph can touch, relative to the top-left corner of its text cell.
    QRect bounds(char glyph);

    // The font's glyphs rendered so far, for tests.
    int spriteCount() const { return static_cast<int>(m_sprites.size()); }

private:
    struct Sprite {
        QImage coverage; // glyph coverage 0..255 in one byte per pixel
        QPoint offset;   // coverage's top-left relative to the text cell's top-left
        std::unordered_map<QRgb, QImage> tinted; // premultiplied copies, one per colour drawn
        // The grid's colours are blues: a direct look-up by the components' exclusive or finds
        // them without hashing.
        struct Recent {
            QRgb colour = 0;
            const QImage* image = nullptr;
        };
        std::array<Recent, 256> recent {};
    };

    Sprite& sprite(char glyph);
    const QImage& tinted(Sprite& sprite, QRgb colour);

    QFont m_font;
    QString m_fontKey;
    std::map<std::pair<QString, char>, Sprite> m_sprites;
    Sprite* m_last = nullptr; // the sprite drawn last, until the font changes
    char m_lastGlyph = 0;
};

// A font set up for glyphs that must come out the same from drawText and from the sprites: grey
// antialiasing only (sub-pixel colour fringes cannot be blended from one coverage value).
QFont glyphFont(const QString& family, int pixelSize);

}
