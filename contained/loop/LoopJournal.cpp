/*
 * Turns the events of the loop into French sentences and sends each to standard error as one dated
 * line. The public methods only build the sentence; they all end in write, which has line put the
 * time before it. No state is kept between calls, so the order of the lines is the order in which
 * the loop reports.
 */
#include "contained/loop/LoopJournal.h"

#include "contained/SignalName.h"

#include <csignal>
#include <cstdio>

namespace contained {

namespace {
QString quoted(const QString& title)
{
    return QStringLiteral("« %1 »").arg(title);
}

// With CrashExit, `code` holds the number of the signal and not an exit code, which is why it is
// turned into a name.
QString howItEnded(const QString& title, int code, QProcess::ExitStatus status)
{
    return status == QProcess::CrashExit
        ? QStringLiteral("%1 s'est arrêtée sur le signal %2").arg(quoted(title), SignalName(code))
        : QStringLiteral("%1 s'est terminée (code %2)").arg(quoted(title)).arg(code);
}
}

void LoopJournal::Started(const QString& title) const
{
    write(QStringLiteral("%1 démarre").arg(quoted(title)));
}

void LoopJournal::Ended(const QString& title, int code, QProcess::ExitStatus status, const QString& next) const
{
    QString event = howItEnded(title, code, status);
    // A list of one piece gives the same title twice, told as a restart; another title is told as
    // the piece taking over, and an empty one adds nothing.
    if (next == title)
        event += QStringLiteral(", relance");
    else if (!next.isEmpty())
        event += QStringLiteral(", place à %1").arg(quoted(next));
    write(event);
}

void LoopJournal::EndedForLeaving(const QString& title, int code, QProcess::ExitStatus status) const
{
    // The end the loop asked for (SIGTERM, or the piece's own way out of it) is no failure.
    const bool asked = status == QProcess::NormalExit ? code == 0 : code == SIGTERM;
    // So exit code 0 and an end on SIGTERM both read as asked for, while exit code 1 or an end on
    // SIGKILL is told as it would be in the middle of the loop.
    write(asked ? QStringLiteral("%1 arrêtée pour finir la boucle").arg(quoted(title)) : howItEnded(title, code, status));
}

// `seconds` is the longest pause the loop will come to, not the one about to be taken.
void LoopJournal::BackingOff(const QString& title, int seconds) const
{
    write(QStringLiteral("%1 échoue dès son départ : elle reviendra de moins en moins souvent, au plus une fois toutes les %2 s, "
                         "jusqu'à ce qu'une pièce tourne normalement")
              .arg(quoted(title))
              .arg(seconds));
}

void LoopJournal::CloseRefused() const
{
    write(QStringLiteral("fermeture de la présentation refusée : la boucle ne finit que par Ctrl+Alt+Q tenu une seconde "
                         "ou par un signal d'arrêt"));
}

void LoopJournal::Unanswered(const QString& title, int seconds) const
{
    write(QStringLiteral("%1 ne répond plus au gestionnaire de fenêtres depuis %2 s : arrêt").arg(quoted(title)).arg(seconds));
}

void LoopJournal::Windowless(const QString& title, int seconds) const
{
    write(QStringLiteral("%1 ne montre aucune fenêtre depuis %2 s : arrêt").arg(quoted(title)).arg(seconds));
}

void LoopJournal::BoxUnanswered(const QString& title, int seconds) const
{
    write(QStringLiteral("%1 attend depuis %2 s la réponse à une boîte de message : arrêt").arg(quoted(title)).arg(seconds));
}

void LoopJournal::DisplayLost(const QString& title) const
{
    write(QStringLiteral("l'écran imbriqué s'est arrêté sous %1, relance de l'écran").arg(quoted(title)));
}

void LoopJournal::Notice(const QString& message) const
{
    write(message);
}

void LoopJournal::Left() const
{
    write(QStringLiteral("fin de la boucle"));
}

QString LoopJournal::line(const QDateTime& at, const QString& event)
{
    // Both values go in through a single arg call, so a "%1" or "%2" inside the event, say in a
    // notice passed on as it came, is left alone and not taken for a place to fill.
    return QStringLiteral("contained : %1 : %2").arg(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), event);
}

void LoopJournal::write(const QString& event) const
{
    // A journal reads the stream line by line: each line goes out whole, at once.
    std::fprintf(stderr, "%s\n", line(QDateTime::currentDateTime(), event).toLocal8Bit().constData());
    std::fflush(stderr);
}

}
