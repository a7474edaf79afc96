#pragma once

#include <QByteArray>
#include <QString>

// The bits per pixel a Windows bitmap file stores, read from its header; 0 when the data is not a
// bitmap file.
int bmpBitsPerPixel(const QByteArray& file);

// The bytes of a file (or a Qt resource); empty when it cannot be read.
QByteArray fileBytes(const QString& path);
