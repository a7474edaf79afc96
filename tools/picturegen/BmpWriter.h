#pragma once

#include <QImage>
#include <QString>

// Writes a Windows bitmap file with exactly the given bits per pixel: 1, 4 and 8 take an indexed
// image and store its colour table; 24 stores true colour. Returns false on an unsupported depth,
// a colour table too large for the depth, or a write error.
bool writeBmp(const QImage& image, int bitsPerPixel, const QString& path);
