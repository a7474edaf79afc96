#pragma once

#include <QString>

#include <vector>

namespace contained {

// One piece as the gallery shows it: the executable's name and what it does, in one French line.
struct PieceEntry {
    QString name;
    QString line;
};

const std::vector<PieceEntry>& Pieces();

// The entry named `name`, or nullptr when no piece has that name.
const PieceEntry* FindPiece(const QString& name);

// The pieces' names joined by ", ", for messages.
QString PieceNames();

}
