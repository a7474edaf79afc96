#include "gallery/RunReport.h"

#include "contained/check/ExitStatus.h"

#include <QList>

namespace gallery {

namespace {
const QByteArray RunnerPrefix = QByteArrayLiteral("contained : ");

// The runner's last line of its own, as a sentence; empty when it wrote none.
QString runnerReason(const QByteArray& errors)
{
    QString reason;
    for (const QByteArray& line : errors.split('\n')) {
        if (line.startsWith(RunnerPrefix))
            reason = QString::fromLocal8Bit(line.mid(RunnerPrefix.size()));
    }
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper();
    return reason;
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
    const QString reason = runnerReason(runnerErrors);
    const QString report = outcome(status, !reason.isEmpty()).arg(title).arg(status);
    return reason.isEmpty() ? report : report + QLatin1Char(' ') + reason;
}

}
