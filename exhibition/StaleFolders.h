#pragma once

#include <QString>

namespace exhibition {

// Removes the session folders (exhibition-XXXXXX) that a server that did not end left in
// `tempFolder`: only folders of that name, owned by this server's user or a session's
// (SessionUsers), that no running process names or runs as their owner; how many went.
int RemoveStaleFolders(const QString& tempFolder);

}
