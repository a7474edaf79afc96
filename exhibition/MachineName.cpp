#include "exhibition/MachineName.h"

#include "exhibition/RandomToken.h"

#include <algorithm>

namespace exhibition {

bool IsMachineName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 32 && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

QString NewSessionToken(const QString& machine)
{
    return machine.isEmpty() ? RandomToken() : machine + QLatin1Char('-') + RandomToken();
}

}
