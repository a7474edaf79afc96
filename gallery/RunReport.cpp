#include "gallery/RunReport.h"

#include "catalogue/Catalogue.h"
#include "contained/check/ExitStatus.h"

#include <QList>
#include <QStringList>

namespace gallery {

namespace {
// The last line written by one of `programs` (« contained : … », « letterfield : … »), without its
// program's name, as a sentence; empty when none wrote one.
QString lastLineOf(const QByteArray& errors, const QStringList& programs)
{
    QString reason;
    for (const QByteArray& line : errors.split('\n')) {
        for (const QString& program : programs) {
            const QByteArray prefix = program.toLocal8Bit() + QByteArrayLiteral(" : ");
            if (line.startsWith(prefix))
                reason = QString::fromLocal8Bit(line.mid(prefix.size()));
        }
    }
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return reason;
}

QString runnerReason(const QByteArray& errors)
{
    return lastLineOf(errors, { QStringLiteral("contained") });
}

// What a piece said of its own end (Kallo0 starts Kallo1: any piece's line counts).
QString pieceReason(const QByteArray& errors)
{
    QStringList pieces;
    for (const catalogue::Piece& piece : catalogue::Pieces())
        pieces.append(piece.name);
    return lastLineOf(errors, pieces);
}

// The report's first sentence: a piece the runner could not start did not end.
QString outcome(int status, bool runnerFailed)
{
    if (runnerFailed && status == contained::StatusNoPiece)
        return QStringLiteral("« %1 » n'a pas pu être lancée (code %2).");
    if (runnerFailed && status == contained::StatusNoDisplay)
        return QStringLiteral("L'écran imbriqué de « %1 » a fait défaut (code %2).");
    if (runnerFailed && status == contained::StatusRecordingFailed)
        return QStringLiteral("L'enregistrement de « %1 » a échoué (code %2).");
    return QStringLiteral("« %1 » s'est terminée avec le code %2.");
}
}

QString RunReport(const QString& title, int status, const QByteArray& runnerErrors)
{
    const QString runner = runnerReason(runnerErrors);
    const bool runnerFailed = !runner.isEmpty()
        && (status == contained::StatusNoPiece || status == contained::StatusNoDisplay || status == contained::StatusRecordingFailed);
    // The runner's notices in passing (a desktop too small to frame the nested screen) are not
    // why a piece ended: the piece's own words are, or the runner's on the signal that ended it.
    QString reason = runnerFailed ? runner : pieceReason(runnerErrors);
    if (reason.isEmpty() && status > 128)
        reason = runner;
    const QString report = outcome(status, runnerFailed).arg(title).arg(status);
    return reason.isEmpty() ? report : report + QLatin1Char(' ') + reason;
}

}
