/*
 * Checks ICE candidates against a fixed list of addresses. Filtered puts each candidate line of a
 * session description to Allows and passes the other lines through.
 */
#include "exhibition/CandidateRule.h"

#include <QStringList>

#include <algorithm>

namespace exhibition {

namespace {
const QLatin1String CandidateLine("a=candidate:");
}

CandidateRule::CandidateRule(QList<QHostAddress> allowed)
    : m_allowed(std::move(allowed))
{
}

bool CandidateRule::Allows(const QString& candidate) const
{
    const QString text = candidate.startsWith(QLatin1String("a=")) ? candidate.mid(2) : candidate;
    const QStringList fields = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Eight fields are the fewest that still hold the type's value after "typ".
    if (fields.size() < 8 || !fields[0].startsWith(QLatin1String("candidate:")) || fields[6] != QLatin1String("typ"))
        return false;
    // Only a numeric address: a name would be looked up, on the network.
    QHostAddress address;
    if (!address.setAddress(fields[4]))
        return false;
    return std::any_of(m_allowed.begin(), m_allowed.end(), [&address](const QHostAddress& allowed) {
        // Null entries match nothing; an IPv4 address written in its mapped IPv6 form equals the
        // plain one.
        return !allowed.isNull() && allowed.isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    });
}

QString CandidateRule::Filtered(const QString& sdp) const
{
    QStringList kept;
    for (const QString& line : sdp.split(QLatin1Char('\n'))) {
        // The carriage return is dropped for the test only; kept lines retain theirs.
        const QString bare = line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line;
        if (!bare.startsWith(CandidateLine) || Allows(bare))
            kept.append(line);
    }
    return kept.join(QLatin1Char('\n'));
}

}
