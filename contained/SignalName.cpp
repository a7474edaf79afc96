/*
 * Builds the text from the C library's abbreviation, which lacks the SIG prefix and is null for
 * unknown numbers.
 */
#include "contained/SignalName.h"

#include <cstring>

namespace contained {

QString SignalName(int signal)
{
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? QStringLiteral("%1 (SIG%2)").arg(signal).arg(QString::fromLatin1(abbreviation))
                        : QString::number(signal);
}

}
