#pragma once

#include <QDateTime>
#include <QProcess>
#include <QString>

namespace contained {

// What a loop of pieces does, told for a service manager's journal: one dated French line on
// standard error for each start, end and start again, « contained : 2026-12-16 23:41:07 : … ».
class LoopJournal {
public:
    void Started(const QString& title) const;
    // A piece has ended by itself or was ended: its exit code or the signal that ended it, and the
    // title of the piece that comes next, if the loop goes on.
    void Ended(const QString& title, int code, QProcess::ExitStatus status, const QString& next) const;
    // A piece has ended as the loop itself ends: asked to, or otherwise.
    void EndedForLeaving(const QString& title, int code, QProcess::ExitStatus status) const;
    // A piece that keeps failing as it starts now comes back less often, at most once in `seconds`.
    void BackingOff(const QString& title, int seconds) const;
    // The presentation's window was asked to close, which does not end the loop.
    void CloseRefused() const;
    void Unanswered(const QString& title, int seconds) const;
    void Windowless(const QString& title, int seconds) const;
    void BoxUnanswered(const QString& title, int seconds) const;
    void DisplayLost(const QString& title) const;
    void Notice(const QString& message) const;
    void Left() const;

private:
    // One line of the journal, without its line end.
    static QString line(const QDateTime& at, const QString& event);
    void write(const QString& event) const;
};

}
