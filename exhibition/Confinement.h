#pragma once

#include <QProcessEnvironment>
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

// The user and group a session's processes run as (SessionUsers).
struct SessionUser {
    uid_t uid { 0 };
    gid_t gid { 0 };
};

// The size of each of a session's own folders in memory (its /tmp and its home).
constexpr qint64 ConfinedFolderBytes = 64 * 1024 * 1024;

// bubblewrap's arguments, up to and including its "--", that run a command of the session's
// confined: no network, its own user (seen inside as nobody, unable to make user name spaces of
// its own), process, IPC and host name spaces, a read-only system, a private /tmp and home of
// ConfinedFolderBytes each, the program folder read only and the session's folder, nothing else of
// the machine's files; it ends when the server does.
QStringList ConfinementArguments(const ConfinedFolders& folders);

// The environment a session's programs start with: the few variables of the server's they need
// (the language, the time zone, the build's checks), never the rest; a system path of its own.
// The confinement sets the home and temporary folders.
QProcessEnvironment ConfinedEnvironment(const QProcessEnvironment& server);

// Makes a session's folder its user's, when the server runs as root; false on failure.
bool GiveToUser(const QString& folder, const SessionUser& user);

// In the child, before it runs bubblewrap: gives up root for the session's user, when root.
// Only async-signal-safe calls.
void DropRoot(const SessionUser& user);

}
