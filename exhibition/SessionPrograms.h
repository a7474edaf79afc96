#pragma once

#include "catalogue/Catalogue.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace exhibition {

// A program to start and its arguments.
struct Command {
    QString program;
    QStringList arguments;
};

// The programs a session runs, each given the session's folder, which holds their sockets. The
// exhibition runs the contained runner, confined (ConfinedPrograms); tests run a stand-in.
struct SessionPrograms {
    // Why `piece` cannot run, in French, if it cannot.
    std::function<std::optional<QString>(const catalogue::Piece& piece)> missing;
    // Shows the piece named `piece` to a VNC client of the Unix socket `vncSocket`, and ends when
    // the piece does.
    std::function<Command(const QString& folder, const QString& vncSocket, const QString& piece)> runner;
};

// The contained runner of `programFolder`, confined by bubblewrap to the system, the program
// folder and the session's folder (Confinement.h).
SessionPrograms ConfinedPrograms(const QString& programFolder);

}
