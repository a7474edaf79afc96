/*
 * Builds what the window tests start from: a window on a given strip, strips with a known colour
 * per cell, and a log in place of modal boxes. The log diverts the dialogs from its construction
 * to its destruction. The window's restore callback counts into the fixture, so the window must
 * not outlive it.
 */
#include "LetterWindowFixture.h"

#include "letterfield/Dialogs.h"

using namespace letterfield;

DialogLog::DialogLog()
{
    InterceptDialogs([this](const QString& title, const QString& text) { shown.push_back({ title, text }); });
}

// The callback holds a pointer to this log, so it must be removed before the log goes.
DialogLog::~DialogLog() { InterceptDialogs({}); }

QRgb at(const BackSurface& surface, int x, int y)
{
    return surface.Image().pixel(x, y);
}

// A strip of 26 cells of the given size, cell n filled with the colour cellColour(n).
QImage stripOf(int width, int height, QRgb (*cellColour)(int))
{
    QImage strip(width, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // Whole division: a width of 530 gives cells of 20 and leaves ten white columns on the right.
    const int cell = width / 26;
    for (int n = 1; n <= 26; ++n)
        for (int y = 0; y < height; ++y)
            for (int x = (n - 1) * cell; x < n * cell; ++x)
                strip.setPixel(x, y, cellColour(n));
    return strip;
}

QRgb cellColour(int n)
{
    return qRgb(0xF0 | (n & 0xF), 0x3C + n, 0xAA);
}

std::unique_ptr<LetterWindow> FenetreFixture::window(const QString& alphabet)
{
    return std::make_unique<LetterWindow>(alphabet, [this] { ++restored; });
}

QString FenetreFixture::writeStrip(const QImage& strip)
{
    const QString path = folder.filePath(QStringLiteral("Alphabet.bmp"));
    EXPECT_TRUE(strip.save(path, "BMP"));
    return path;
}
