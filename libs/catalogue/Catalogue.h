#pragma once

#include <QString>

#include <vector>

namespace catalogue {

// What the flash analysis (tools/flashcount) found in a recording of a piece, by WCAG 2.3.1's
// three-flashes rule: the catalogue's "flashes" column, "seconds=60 sequences=2 beyond=3 red=0
// most=4.5".
struct FlashFigures {
    // The seconds recorded.
    int seconds { 0 };
    // The runs of seconds, one after the other, with more than three flashes.
    int sequences { 0 };
    // The seconds with more than three flashes, and of those, by their red flashes.
    int beyond { 0 };
    int red { 0 };
    // The most flashes in any one second.
    double most { 0 };
};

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
    // What one sees and hears, in a few French sentences.
    QString description;
    FlashFigures flashes;
    // Whether it makes any sound: a piece that makes none needs no sound path at all.
    bool sounds { false };
};

// The figures of a "flashes" field; all nought where it says nothing readable.
FlashFigures ReadFlashFigures(const QString& field);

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
