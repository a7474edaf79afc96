#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace exhibition {

// The folders a confined session may see beside the system: the programs (read only) and the
// session's own folder, which holds its sockets.
struct ConfinedFolders {
    QString programFolder;
    QString sessionFolder;
};

// The user a session's processes run as when the server runs as root.
constexpr uid_t VisitorUser = 65534;
constexpr gid_t VisitorGroup = 65534;

// bubblewrap's arguments, up to and including its "--", that run a command of the session's
// confined: no network, its own process, IPC and host name spaces, a read-only system, a private
// /tmp and home, the program folder read only and the session's folder, nothing else of the
// machine's files; it ends when the server does.
QStringList ConfinementArguments(const ConfinedFolders& folders);

// Makes a session's folder the visitor's user's, when the server runs as root; false on failure.
bool GiveToVisitor(const QString& folder);

// In the child, before it runs bubblewrap: gives up root for the visitor's user, when root.
// Only async-signal-safe calls.
void DropRoot();

}
