#pragma once

#include <QString>

#include <vector>

namespace catalogue {

// One piece, from its row of pieces/catalogue.tsv.
struct Piece {
    // The executable's name, which the runner and the gallery take.
    QString name;
    // Its name among the installed commands, desktop entries and icons.
    QString id;
    // What it does, in one French line.
    QString line;
};

// The pieces in the gallery's order.
const std::vector<Piece>& Pieces();

// The piece named `name`, or nullptr when no piece has that name.
const Piece* FindPiece(const QString& name);

// The pieces' names joined by ", ", for messages.
QString PieceNames();

// The name of the gallery's installed command, desktop entry and icon. Its windows take it as
// their X class, which docks match to the entry.
QString GalleryInstalledName();
// The same for a piece: the gallery's name, a dash and the piece's id. The runner's windows take
// it as their X class.
QString InstalledName(const Piece& piece);

}
