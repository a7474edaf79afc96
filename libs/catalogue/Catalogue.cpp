/*
 * Turns the tab-separated table embedded in the program as a Qt resource into Piece records and
 * answers lookups over them. The table is parsed at the first call of Pieces(), and that one
 * vector then serves FindPiece() and PieceNames(), so a pointer to a piece stays good while the
 * program runs. A table that cannot be opened ends the program, whereas an absent column or a
 * short row merely leaves fields empty.
 */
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
    // An absent column gives -1, for which value() below returns an empty string, so the field
    // stays blank instead of indexing out of range.
    const auto column = [&header](const char* name) { return header.indexOf(QLatin1String(name)); };
    const qsizetype name = column("piece");
    const qsizetype id = column("id");
    const qsizetype title = column("title");
    const qsizetype line = column("line");
    const qsizetype description = column("description");
    const qsizetype flashes = column("flashes");
    const qsizetype sound = column("sound");
    std::vector<Piece> pieces;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(QLatin1Char('\t'));
        pieces.push_back({ fields.value(name), fields.value(id), fields.value(title), fields.value(line),
            fields.value(description), ReadFlashFigures(fields.value(flashes)), fields.value(sound) == QLatin1String("yes") });
    }
    return pieces;
}

}

FlashFigures ReadFlashFigures(const QString& field)
{
    FlashFigures figures;
    for (const QString& word : field.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = word.section(QLatin1Char('='), 0, 0);
        const QString value = word.section(QLatin1Char('='), 1);
        bool read = false;
        // The decimal mark must be a point whatever the locale, and a word without "=" has an
        // empty value, which does not read as a number.
        const double number = value.toDouble(&read);
        // One bad value discards the figures already read too: "seconds=60 sequences=x" gives all
        // noughts. An unknown key with a good number is just passed over.
        if (!read || number < 0 || number > 1e6)
            return {};
        if (key == QLatin1String("seconds"))
            figures.seconds = static_cast<int>(number);
        else if (key == QLatin1String("sequences"))
            figures.sequences = static_cast<int>(number);
        else if (key == QLatin1String("beyond"))
            figures.beyond = static_cast<int>(number);
        else if (key == QLatin1String("red"))
            figures.red = static_cast<int>(number);
        else if (key == QLatin1String("most"))
            figures.most = number;
    }
    return figures;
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
