/*
 * Holds the fixed table of pieces, each a name with a French line about it, and answers look-ups
 * from it. The table is built in one place, and both the search by name and the joined list of
 * names read it from there, so an added entry reaches them without further changes. Names come out
 * in the table's order.
 */
#include "contained/Catalogue.h"

#include <QStringList>

namespace contained {

const std::vector<PieceEntry>& Pieces()
{
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid between calls; being const, the vector cannot grow and move its entries.
    static const std::vector<PieceEntry> pieces = {
        { QStringLiteral("hyperpages"),
            QStringLiteral("Un hypertexte de pages d'images et de textes à côté d'une étroite bande de "
                           "navigation, avec une visite automatique et une grille qui compte les liens suivis.") },
        { QStringLiteral("letterfield"),
            QStringLiteral("Passe l'écran en 800x600, puis trace des marches de signes égal, des gerbes de "
                           "lettres et une ligne qui balaie, sans jamais effacer ; rend toujours l'écran.") },
        { QStringLiteral("Kallo0"),
            QStringLiteral("Une petite fenêtre qui bourdonne un son grave changeant, compte, et ouvre Kallo1 "
                           "quand on clique sur son étiquette.") },
        { QStringLiteral("Kallo1"),
            QStringLiteral("Une petite fenêtre qui joue un son au ralenti et trace sa courbe d'oscilloscope, "
                           "errant jusqu'à ce qu'on la pousse hors de l'écran.") },
        { QStringLiteral("roundgrid"),
            QStringLiteral("Une fenêtre ronde de lettres bleues qui tombent, une fenêtre d'oscilloscope qui "
                           "rejoue un son à des vitesses au hasard, un titre détouré dessous.") },
        { QStringLiteral("cursororbit"),
            QStringLiteral("Une image plein écran pendant que le curseur de la souris tourne autour du centre "
                           "de l'écran, changeant de sens au hasard.") },
        { QStringLiteral("pictureswap"),
            QStringLiteral("Une image sur fond blanc qui cède la place à une autre une seconde après chaque clic.") },
        { QStringLiteral("stillpicture"),
            QStringLiteral("Une image sur un écran très sombre ; un clic ou Échap la termine.") },
    };
    return pieces;
}

const PieceEntry* FindPiece(const QString& name)
{
    // The match is exact and case-sensitive: "Kallo0" is found, "kallo0" gives nullptr.
    for (const PieceEntry& piece : Pieces()) {
        if (piece.name == name)
            return &piece;
    }
    return nullptr;
}

QString PieceNames()
{
    QStringList names;
    for (const PieceEntry& piece : Pieces())
        names << piece.name;
    return names.join(QStringLiteral(", "));
}

}
