/*
 * Fills four 32-bit words from the system's generator and writes them as 32 hexadecimal digits.
 */
#include "exhibition/RandomToken.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace exhibition {

QString RandomToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

}
