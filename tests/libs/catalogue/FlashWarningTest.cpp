/*
 * Puts measured flash figures into a catalogue piece and compares the complete French warning with
 * the expected text. The table covers plural wording, singular wording, and figures that must give
 * an empty string.
 */
#include "catalogue/FlashWarning.h"

#include <gtest/gtest.h>

namespace {
// Sets nothing but the flashes, so the rest of the piece keeps its defaults.
catalogue::Piece flashing(catalogue::FlashFigures figures)
{
    catalogue::Piece piece;
    piece.flashes = figures;
    return piece;
}
}

TEST(FlashWarning, SaysHowManyHowLongHowOftenAndHowFast)
{
    const struct {
        catalogue::FlashFigures figures;
        const char* warning;
    } cases[] = {
        { { 60, 4, 9, 2, 5.5 },
            "Attention : cette pièce montre des éclairs rapides, qui peuvent provoquer des crises chez les personnes "
            "photosensibles. En 60 secondes, on y a compté 4 séquences de plus de trois éclairs par seconde : une toutes "
            "les 15 secondes environ (9 secondes en tout, dont 2 secondes d'éclairs rouges), jusqu'à 5,5 éclairs par seconde." },
        { { 60, 1, 1, 0, 4 },
            "Attention : cette pièce montre des éclairs rapides, qui peuvent provoquer des crises chez les personnes "
            "photosensibles. En 60 secondes, on y a compté une séquence de plus de trois éclairs par seconde "
            "(une seconde en tout), jusqu'à 4 éclairs par seconde." },
        // Flashes within the rule, or none: nothing to warn of.
        { { 60, 0, 0, 0, 3 }, "" },
        { { 60, 0, 0, 0, 0 }, "" },
    };
    // In the first case 60 seconds over 4 sequences gives "toutes les 15 secondes", and 5.5 is
    // written with a decimal comma. With one sequence the interval is left out, and so is the red
    // part when it is 0.
    for (const auto& c : cases)
        EXPECT_EQ(catalogue::FlashWarning(flashing(c.figures)).toStdString(), std::string(c.warning));
}
