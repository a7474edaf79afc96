#include "catalogue/Catalogue.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <utility>

namespace {

// The rows of the catalogue in the source tree, without its header line.
QStringList sourceRows()
{
    QFile file(QStringLiteral(PIECES_CATALOGUE));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << PIECES_CATALOGUE;
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
}

}

TEST(Catalogue, HoldsEveryRowOfTheSourceInItsOrder)
{
    const QStringList rows = sourceRows();
    const std::vector<catalogue::Piece>& pieces = catalogue::Pieces();
    ASSERT_EQ(pieces.size(), static_cast<size_t>(rows.size()));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QString& row = rows[static_cast<qsizetype>(i)];
        EXPECT_TRUE(row.startsWith(pieces[i].name + QLatin1Char('\t') + pieces[i].id + QLatin1Char('\t'))) << row.toStdString();
        EXPECT_TRUE(row.endsWith(QLatin1Char('\t') + pieces[i].line)) << row.toStdString();
    }
}

TEST(Catalogue, EveryPieceHasItsOwnNameAndIdAndALine)
{
    QSet<QString> names;
    QSet<QString> ids;
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        EXPECT_FALSE(piece.name.isEmpty());
        EXPECT_FALSE(piece.line.isEmpty()) << piece.name.toStdString();
        EXPECT_FALSE(piece.line.contains(QLatin1Char('\t'))) << piece.name.toStdString();
        names.insert(piece.name);
        ids.insert(piece.id);
    }
    EXPECT_EQ(static_cast<size_t>(names.size()), catalogue::Pieces().size());
    EXPECT_EQ(static_cast<size_t>(ids.size()), catalogue::Pieces().size());
}

TEST(Catalogue, FrenchLinesKeepTheirAccents)
{
    const catalogue::Piece* piece = catalogue::FindPiece(QStringLiteral("stillpicture"));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->line, QStringLiteral("Une image sur un écran très sombre ; un clic ou Échap la termine."));
}

TEST(Catalogue, FindsEachPieceByItsExactName)
{
    for (const catalogue::Piece& piece : catalogue::Pieces())
        EXPECT_EQ(catalogue::FindPiece(piece.name), &piece);
    for (const char* unknown : { "", "nosuchpiece", "kallo0", "Kallo0 ", "Kallo 1.exe" })
        EXPECT_EQ(catalogue::FindPiece(QString::fromUtf8(unknown)), nullptr) << unknown;
}

TEST(Catalogue, NamesThePiecesInOrderForMessages)
{
    QStringList names;
    for (const catalogue::Piece& piece : catalogue::Pieces())
        names << piece.name;
    EXPECT_EQ(catalogue::PieceNames().split(QStringLiteral(", ")), names);
}

TEST(Catalogue, NamesWhatIsInstalledAfterTheGalleryAndThePiecesIds)
{
    EXPECT_EQ(catalogue::GalleryInstalledName(), QStringLiteral("pieces-audiovisuelles"));
    const std::pair<const char*, const char*> cases[] = {
        { "Kallo0", "pieces-audiovisuelles-kallo0" },
        { "letterfield", "pieces-audiovisuelles-letterfield" },
    };
    for (const auto& [name, installed] : cases) {
        const catalogue::Piece* piece = catalogue::FindPiece(QString::fromUtf8(name));
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_EQ(catalogue::InstalledName(*piece), QString::fromUtf8(installed)) << name;
    }
}
