#include "exhibition/MachineName.h"

#include <QByteArray>
#include <QRandomGenerator>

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
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString secret = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    return machine.isEmpty() ? secret : machine + QLatin1Char('-') + secret;
}

}
