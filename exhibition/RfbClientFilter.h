#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace exhibition {

// Reads what a VNC viewer sends its server (RFB 3.8, no security) and lets on only what a visitor
// of a piece may send: the handshake, the picture's format and encodings, requests for pictures,
// keys and the pointer, and the flow-control messages that come with them. The clipboard, screen
// resizing and everything unknown or malformed are refused. The encodings asked for lose the JPEG
// quality levels, so that the server sends every pixel exactly, the extended clipboard, and the
// viewer's own pointer, so that the server draws the piece's into the picture; and the
// compression level is the server's, whatever the viewer asks: it sets what each session's
// pictures cost the machine.
class RfbClientFilter {
public:
    // Takes the next bytes from the viewer and appends to `allowed` what may go on to the server;
    // false, with Refusal() saying why, once something may not. Messages may come cut anywhere.
    bool Feed(QByteArrayView bytes, QByteArray& allowed);
    QString Refusal() const { return m_refusal; }

private:
    enum class Stage { Version, Security, ClientInit, Messages };

    // How many bytes the message at the start of m_pending takes, 0 while it is incomplete, -1
    // when it is refused.
    qsizetype messageLength();
    QByteArray allowedEncodings(const QByteArray& message) const;
    bool refuse(const QString& why);

    Stage m_stage { Stage::Version };
    QByteArray m_pending;
    QString m_refusal;
};

}
