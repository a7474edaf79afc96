/*
 * Reads whole files and takes the colour depth from a bitmap's header.
 */
#include "support/PictureFile.h"

#include <QFile>
#include <QtEndian>

int bmpBitsPerPixel(const QByteArray& file)
{
    // The depth fills bytes 28 and 29, hence the minimum of 30.
    if (file.size() < 30 || !file.startsWith("BM"))
        return 0;
    return qFromLittleEndian<quint16>(file.constData() + 28);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
