#pragma once

#include <QString>

namespace exhibition {

// The name a machine of a pool goes by: lower-case letters and digits, 1 to 32 of them, so that
// it reads whole in a session's token up to its first '-' and makes a valid name for the front's
// configuration.
bool IsMachineName(const QString& name);

// A new session's token: RandomToken, after "<machine>-" when the server is a machine of a pool, by which the front sends the session's
// socket to the machine that holds it.
QString NewSessionToken(const QString& machine);

}
