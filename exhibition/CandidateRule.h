#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace exhibition {

// Which of a page's network candidates the server's sound may try: only those at an address the
// server means to send to (the visitor's own, as the page's socket comes from, and the TURN
// server's), so that no page makes the server send to an address it names. A candidate reads
// "[a=]candidate:<foundation> <component> <transport> <priority> <address> <port> typ <type> ...".
class CandidateRule {
public:
    explicit CandidateRule(QList<QHostAddress> allowed);

    bool Allows(const QString& candidate) const;
    // A description without the candidate lines the rule does not allow.
    QString Filtered(const QString& sdp) const;

private:
    QList<QHostAddress> m_allowed;
};

}
