#include "catalogue/Catalogue.h"

#include <QFile>
#include <QStringList>

namespace catalogue {

namespace {

// The rows under the header line, each field found by its column's name in that header.
std::vector<Piece> readCatalogue()
{
    QFile file(QStringLiteral(":/catalogue.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the catalogue of the pieces is not compiled in");
    const QStringList rows = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList header = rows.value(0).split(QLatin1Char('\t'));
    const auto column = [&header](const char* name) { return header.indexOf(QLatin1String(name)); };
    const qsizetype name = column("piece");
    const qsizetype id = column("id");
    const qsizetype title = column("title");
    const qsizetype line = column("line");
    const qsizetype sound = column("sound");
    std::vector<Piece> pieces;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(QLatin1Char('\t'));
        pieces.push_back({ fields.value(name), fields.value(id), fields.value(title), fields.value(line),
            fields.value(sound) == QLatin1String("yes") });
    }
    return pieces;
}

}

const std::vector<Piece>& Pieces()
{
    static const std::vector<Piece> pieces = readCatalogue();
    return pieces;
}

const Piece* FindPiece(const QString& name)
{
    for (const Piece& piece : Pieces()) {
        if (piece.name.compare(name, Qt::CaseInsensitive) == 0)
            return &piece;
    }
    return nullptr;
}

QString GalleryDesktopName()
{
    return QStringLiteral(PIECES_PACKAGE_NAME);
}

QString DesktopName(const Piece& piece)
{
    return GalleryDesktopName() + QLatin1Char('-') + piece.id;
}

QString PieceNames()
{
    QStringList names;
    for (const Piece& piece : Pieces())
        names << piece.name;
    return names.join(QStringLiteral(", "));
}

}
