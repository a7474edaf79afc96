/*
 * Checks the catalogue in two ways: against its tab-separated source, which is read again here,
 * and against values written out in the tests. The first shows that rows, order and columns agree;
 * the second pins lookups, desktop names and the reading of flash figures. The tests share nothing
 * but the catalogue, which they only read, so each can run alone or in any order.
 */
#include "catalogue/Catalogue.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <utility>

namespace {

// The rows of the catalogue in the source tree, its header line first.
QStringList sourceLines()
{
    QFile file(QStringLiteral(PIECES_CATALOGUE));
    if (!file.open(QIODevice::ReadOnly)) {
        // A fatal ASSERT needs a function returning void, so the failure is recorded here and an
        // empty list goes back to the caller.
        ADD_FAILURE() << "cannot read " << PIECES_CATALOGUE;
        return {};
    }
    // Skipping empty parts keeps a newline at the end of the file from counting as a row: two
    // lines that each end in one give two parts, not three.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList sourceRows()
{
    return sourceLines().mid(1);
}

}

TEST(Catalogue, HoldsEveryRowOfTheSourceInItsOrder)
{
    const QStringList rows = sourceRows();
    const std::vector<catalogue::Piece>& pieces = catalogue::Pieces();
    ASSERT_EQ(pieces.size(), static_cast<size_t>(rows.size()));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QString& row = rows[static_cast<qsizetype>(i)];
        // The empty last item makes the joined text end in a tab, so the title must fill its whole
        // column: "Sun" would not pass for "Sunset".
        const QStringList start { pieces[i].name, pieces[i].id, pieces[i].title, QString() };
        EXPECT_TRUE(row.startsWith(start.join(QLatin1Char('\t')))) << row.toStdString();
        // These two columns are found by their header names and may move, while the first three
        // may not. A name missing from the header gives index -1, for which value returns an empty
        // string.
        const QStringList header = sourceLines().value(0).split(QLatin1Char('\t'));
        const QStringList fields = row.split(QLatin1Char('\t'));
        EXPECT_EQ(fields.value(header.indexOf(QStringLiteral("line"))), pieces[i].line) << row.toStdString();
        EXPECT_EQ(fields.value(header.indexOf(QStringLiteral("sound"))), pieces[i].sounds ? QStringLiteral("yes") : QStringLiteral("no"))
            << row.toStdString();
    }
}

TEST(Catalogue, EveryPieceHasItsOwnNameIdAndTitleAndALine)
{
    QSet<QString> names;
    QSet<QString> ids;
    QSet<QString> titles;
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        EXPECT_FALSE(piece.name.isEmpty());
        EXPECT_FALSE(piece.title.isEmpty()) << piece.name.toStdString();
        EXPECT_FALSE(piece.line.isEmpty()) << piece.name.toStdString();
        EXPECT_FALSE(piece.line.contains(QLatin1Char('\t'))) << piece.name.toStdString();
        // Names differ in more than their case, which finding a piece ignores.
        names.insert(piece.name.toLower());
        ids.insert(piece.id);
        titles.insert(piece.title);
    }
    // A set keeps one of several equal entries, so a size equal to the number of pieces shows that
    // none repeats. Lines are not held to this.
    EXPECT_EQ(static_cast<size_t>(names.size()), catalogue::Pieces().size());
    EXPECT_EQ(static_cast<size_t>(ids.size()), catalogue::Pieces().size());
    EXPECT_EQ(static_cast<size_t>(titles.size()), catalogue::Pieces().size());
}

TEST(Catalogue, FrenchLinesKeepTheirAccents)
{
    const catalogue::Piece* piece = catalogue::FindPiece(QStringLiteral("stillpicture"));
    ASSERT_NE(piece, nullptr);
    // An é takes two bytes in UTF-8; decoded a byte at a time it would become two characters and
    // differ here.
    EXPECT_EQ(piece->line, QStringLiteral("Une image sur un écran très sombre ; un clic ou Échap la termine."));
}

TEST(Catalogue, FindsEachPieceByItsNameInAnyCase)
{
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        // Addresses are compared, so FindPiece must return the list's own element, not a copy, and
        // Pieces must give the same list at each call.
        EXPECT_EQ(catalogue::FindPiece(piece.name), &piece);
        EXPECT_EQ(catalogue::FindPiece(piece.name.toLower()), &piece);
        EXPECT_EQ(catalogue::FindPiece(piece.name.toUpper()), &piece);
    }
    // What was typed: the piece found, by its executable's name; nothing when no piece is named so.
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {
        { "kallo0", "Kallo0" }, { "KALLO1", "Kallo1" }, { "RoundGrid", "roundgrid" },
        { "", nullptr }, { "nosuchpiece", nullptr }, { "Kallo0 ", nullptr }, { "Kallo 1.exe", nullptr },
        { "Kallo 0", nullptr }, { "kallo", nullptr },
    };
    // Only case is forgiven: neither the trailing space in "Kallo0 " nor the bare beginning
    // "kallo" finds a piece.
    for (const auto& c : cases) {
        const catalogue::Piece* piece = catalogue::FindPiece(QString::fromUtf8(c.typed));
        if (c.found) {
            ASSERT_NE(piece, nullptr) << c.typed;
            EXPECT_EQ(piece->name, QString::fromUtf8(c.found)) << c.typed;
        } else {
            EXPECT_EQ(piece, nullptr) << c.typed;
        }
    }
}

TEST(Catalogue, NamesTheGalleryAndEachPieceOnTheDesktop)
{
    EXPECT_EQ(catalogue::GalleryDesktopName(), QStringLiteral("pieces-audiovisuelles"));
    const catalogue::Piece* piece = catalogue::FindPiece(QStringLiteral("Kallo0"));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(catalogue::DesktopName(*piece), QStringLiteral("pieces-audiovisuelles-kallo0"));
}

TEST(Catalogue, NamesThePiecesInOrderForMessages)
{
    QStringList names;
    for (const catalogue::Piece& piece : catalogue::Pieces())
        names << piece.name;
    // Splitting the text again checks order, number and separator at once; a name containing the
    // separator would fall apart and fail.
    EXPECT_EQ(catalogue::PieceNames().split(QStringLiteral(", ")), names);
}

TEST(Catalogue, NamesWhatIsInstalledAfterTheGalleryAndThePiecesIds)
{
    EXPECT_EQ(catalogue::GalleryDesktopName(), QStringLiteral("pieces-audiovisuelles"));
    const std::pair<const char*, const char*> cases[] = {
        { "Kallo0", "pieces-audiovisuelles-kallo0" },
        { "letterfield", "pieces-audiovisuelles-letterfield" },
    };
    for (const auto& [name, installed] : cases) {
        const catalogue::Piece* piece = catalogue::FindPiece(QString::fromUtf8(name));
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_EQ(catalogue::DesktopName(*piece), QString::fromUtf8(installed)) << name;
    }
}

TEST(Catalogue, EveryPieceHasADescriptionAndItsFlashFigures)
{
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        // A few sentences, more than its line.
        EXPECT_GT(piece.description.size(), piece.line.size()) << piece.name.toStdString();
        // Full stops stand in for sentences, so one within an abbreviation counts too.
        EXPECT_GE(piece.description.count(QLatin1Char('.')), 2) << piece.name.toStdString();
        // Every piece's recording was analysed, for a minute or so.
        EXPECT_GE(piece.flashes.seconds, 30) << piece.name.toStdString();
    }
}

TEST(Catalogue, ReadsTheFiguresOfTheFlashAnalysis)
{
    // The braces follow the order of the text: seconds, sequences, beyond, red, most. One bad
    // value voids the whole field, so "seconds=60 sequences=two" does not keep its 60.
    const struct {
        const char* field;
        catalogue::FlashFigures figures;
    } cases[] = {
        { "seconds=60 sequences=2 beyond=3 red=1 most=4.5", { 60, 2, 3, 1, 4.5 } },
        { "seconds=61 sequences=0 beyond=0 red=0 most=1", { 61, 0, 0, 0, 1 } },
        // Anything unreadable says nothing, rather than something wrong.
        { "seconds=60 sequences=two", {} },
        { "seconds=60 sequences=-1", {} },
        { "", {} },
    };
    for (const auto& c : cases) {
        const catalogue::FlashFigures figures = catalogue::ReadFlashFigures(QString::fromUtf8(c.field));
        EXPECT_EQ(figures.seconds, c.figures.seconds) << c.field;
        EXPECT_EQ(figures.sequences, c.figures.sequences) << c.field;
        EXPECT_EQ(figures.beyond, c.figures.beyond) << c.field;
        EXPECT_EQ(figures.red, c.figures.red) << c.field;
        // Both 4.5 and 1 are exact in binary, so plain equality is enough for this fractional
        // figure.
        EXPECT_EQ(figures.most, c.figures.most) << c.field;
    }
}
