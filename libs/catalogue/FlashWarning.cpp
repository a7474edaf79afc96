/*
 * Composes the French warning from a piece's flash figures. Optional parts are built first, as
 * empty strings where they do not apply, and then set into one fixed sentence.
 */
#include "catalogue/FlashWarning.h"

namespace catalogue {

namespace {
// A count of flashes as French writes it: whole, or with a decimal comma.
QString flashCount(double count)
{
    // Four significant digits without trailing zeros: 4.5 gives "4,5" and 12 gives "12".
    return QString::number(count, 'g', 4).replace(QLatin1Char('.'), QLatin1Char(','));
}

// For one, the words in `one` stand alone without a figure; nought takes the plural.
QString counted(int count, const QString& one, const QString& many)
{
    return count == 1 ? one : QStringLiteral("%1 %2").arg(count).arg(many);
}
}

QString FlashWarning(const Piece& piece)
{
    const FlashFigures& figures = piece.flashes;
    if (figures.sequences <= 0 || figures.seconds <= 0)
        return QString();
    const QString red = figures.red > 0
        ? QStringLiteral(", dont %1 d'éclairs rouges").arg(counted(figures.red, QStringLiteral("une seconde"), QStringLiteral("secondes")))
        : QString();
    // With 60 seconds and 2 sequences this says every 30 seconds; a single sequence has no
    // interval to give.
    const QString often = figures.sequences > 1
        ? QStringLiteral(" : une toutes les %1 secondes environ").arg(qRound(static_cast<double>(figures.seconds) / figures.sequences))
        : QString();
    return QStringLiteral("Attention : cette pièce montre des éclairs rapides, qui peuvent provoquer des crises chez les "
                          "personnes photosensibles. En %1 secondes, on y a compté %2 de plus de trois éclairs par seconde%3 "
                          "(%4 en tout%5), jusqu'à %6 éclairs par seconde.")
        .arg(figures.seconds)
        .arg(counted(figures.sequences, QStringLiteral("une séquence"), QStringLiteral("séquences")), often,
            counted(figures.beyond, QStringLiteral("une seconde"), QStringLiteral("secondes")), red, flashCount(figures.most));
}

QString StartAfterWarning()
{
    return QStringLiteral("Commencer");
}

}
