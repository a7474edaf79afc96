#pragma once

#include <QDir>
#include <QFont>
#include <QString>

// Helpers shared by the makers of hyperpages' pictures.

inline QString picturePath(const QDir& source, const char* name)
{
    return source.filePath(QStringLiteral("pieces/hyperpages/pictures/%1.bmp").arg(QLatin1String(name)));
}

// Arial's stand-in at a pixel height.
inline QFont sansFont(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
