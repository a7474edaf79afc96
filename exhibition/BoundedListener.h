#pragma once

#include "exhibition/RequestBounds.h"

#include <QTcpServer>

class QTcpSocket;

namespace exhibition {

// Takes the browsers' connections for the HTTP server and reads along what each sends before the
// server parses it (RequestBounds): a request beyond the bounds is answered at once with a French
// refusal, before its body has come, and its connection closed; the server never sees it. No
// connection holds more unread data than MostUnreadBytes.
class BoundedListener : public QTcpServer {
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;

    // Room for a whole request within the bounds, and for the largest WebSocket message a page
    // may send.
    static constexpr qint64 MostUnreadBytes = 256 * 1024;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    static void refuse(QTcpSocket* socket, RequestBounds::Verdict verdict);
};

}
