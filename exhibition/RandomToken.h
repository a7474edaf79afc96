#pragma once

#include <QString>

namespace exhibition {

// 128 random bits from the system's source, in hexadecimal: a session's token, a ticket in the
// line; never guessed.
QString RandomToken();

}
