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
    // Its French title, as a person reads the piece's name.
    QString title;
    // What it does, in one French line.
    QString line;
    // Whether it makes any sound: a piece that makes none needs no sound path at all.
    bool sounds { false };
};

// The pieces in the gallery's order.
const std::vector<Piece>& Pieces();

// The piece named `name`, whatever its case, or nullptr when no piece has that name.
const Piece* FindPiece(const QString& name);

// The name the gallery goes by on the desktop: its command, desktop entry, icon and window class.
QString GalleryDesktopName();

// The name a piece goes by on the desktop, as the gallery's followed by the piece's id.
QString DesktopName(const Piece& piece);

// The pieces' names joined by ", ", for messages.
QString PieceNames();

}
