#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <vector>

// One icon as a 256x256 master picture, named as the desktop entries call it.
struct PieceIcon {
    QString name;
    QImage master;
};

// The gallery's icon and one per piece, drawn from the pictures under the source folder; an
// empty list when a picture cannot be read.
std::vector<PieceIcon> makePieceIcons(const QDir& source);
