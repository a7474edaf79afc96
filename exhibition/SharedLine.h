#pragma once

#include "exhibition/RedisClient.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>

namespace exhibition {

// The waiting line of the whole exhibition, shared by the machines of a pool in Redis, with each
// machine's free places. Each machine keeps its own line pages (LinePages) and puts their
// tickets, in the order they came, in one list; a machine with a place free takes the list's
// head, whichever machine's page it is: its own page is served as a machine alone serves it, and
// for another's it starts the session and leaves the token for that machine, which hands it to
// its page. Of a visitor Redis holds only a ticket (random), the piece it waits for and, a few
// seconds, the token of the session started for it; each expires unless its machine keeps it, so
// that a machine that dies leaves nothing behind for long, and the line goes on without its pages.
//   pieces:line             the tickets, the head first
//   pieces:ticket:<ticket>  the piece it waits for, kept while its page waits (12 s)
//   pieces:served:<ticket>  the token of the session started for it elsewhere (30 s)
//   pieces:places:<machine> the machine's free places (3 s)
class SharedLine : public QObject {
    Q_OBJECT

public:
    // `freePlaces` says how many sessions this machine would take now.
    SharedLine(RedisAddress address, QByteArray password, QString machine, std::function<int()> freePlaces,
        QObject* parent = nullptr);

    // A page of this machine joins the end of the line, for the piece `piece`, or leaves it.
    void Join(const QString& ticket, const QString& piece);
    void Leave(const QString& ticket);
    // The session `token` was started here for another machine's ticket, or could not be: the
    // ticket goes back to the head.
    void Served(const QString& ticket, const QString& token);
    void PutBack(const QString& ticket);

signals:
    // A place here goes to the line's head, `ticket`, waiting for `piece`; `own` when the page is
    // this machine's.
    void Take(const QString& ticket, const QString& piece, bool own);
    // A page of this machine was given a session on another, `token`.
    void ServedElsewhere(const QString& ticket, const QString& token);
    // The places in the whole line of this machine's pages, by ticket, 1 for the head.
    void Places(const std::map<QString, int>& places);

private:
    void tick();
    // Puts this machine's tickets back in the line, those it lost at its end, after Redis was away.
    void joinAgain();
    void takeHead();
    void lookAtOwn();
    void forget(const QString& ticket);

    RedisClient m_redis;
    QString m_machine;
    std::function<int()> m_freePlaces;
    // This machine's tickets in the line, in the order they came.
    QStringList m_own;
    // The piece each waits for.
    QHash<QString, QString> m_pieces;
    QTimer m_ticks;
    int m_ticksSinceKept { 0 };
    // A head is being taken: no other until it is.
    bool m_taking { false };
};

}
