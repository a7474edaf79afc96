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

// The gallery's icon and one per piece of the catalogue, drawn from the pictures under the source
// folder; an empty list, once said why on standard error, when a picture cannot be read or a
// piece has no drawing.
std::vector<PieceIcon> makePieceIcons(const QDir& source);
