#include "exhibition/RfbClientFilter.h"

#include <QtEndian>

namespace exhibition {

namespace {
constexpr QByteArrayView Version { "RFB 003.008\n" };
constexpr char SecurityNone = 1;
// More than any real viewer asks for: an encodings list longer than this is refused.
constexpr quint16 MostEncodings = 64;
// The longest message a viewer may send (a fence with its 64 bytes), with room to spare.
constexpr qsizetype MostPending = 4096;

enum Message : quint8 {
    SetPixelFormat = 0,
    SetEncodings = 2,
    FramebufferUpdateRequest = 3,
    KeyEvent = 4,
    PointerEvent = 5,
    EnableContinuousUpdates = 150,
    ClientFence = 248,
    QemuMessage = 255,
};

// The pseudo-encodings that let the server send pictures it compressed with losses, the
// clipboard's, and those that have the viewer draw the pointer itself. A viewer's own pointer
// stays where the visitor's is, while pieces move the piece's (cursororbit circles it): without
// them the server draws the one pointer into the picture, wherever the piece or the visitor put it.
bool dropped(qint32 encoding)
{
    const bool qualityLevel = encoding >= -32 && encoding <= -23;
    const bool fineQuality = encoding >= -512 && encoding <= -412;
    const bool subsampling = encoding >= -768 && encoding <= -763;
    constexpr qint32 extendedClipboard = static_cast<qint32>(0xC0A1E5CE);
    // Cursor, XCursor, CursorWithAlpha, VMware's cursor and its position.
    const bool viewersPointer = encoding == -239 || encoding == -240 || encoding == -314
        || encoding == static_cast<qint32>(0x574D5664) || encoding == static_cast<qint32>(0x574D5666);
    return qualityLevel || fineQuality || subsampling || encoding == extendedClipboard || viewersPointer;
}

// The compression level pseudo-encodings, 0 to 9, and the one every session takes: none, which
// halves what the VNC server costs beside the viewer's usual 2 (roundgrid: 4 % of a core a
// session rather than 7.6), for two and a half times the bytes (1.2 MB a second rather than 0.45).
constexpr qint32 CompressionLevel0 = -256;
constexpr qint32 CompressionLevel9 = -247;
constexpr qint32 SessionCompressionLevel = 0;

quint16 bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}
}

bool RfbClientFilter::Feed(QByteArrayView bytes, QByteArray& allowed)
{
    if (!m_refusal.isEmpty())
        return false;
    m_pending.append(bytes);
    for (;;) {
        switch (m_stage) {
        case Stage::Version:
            if (m_pending.size() < Version.size())
                return Version.startsWith(m_pending) || refuse(QStringLiteral("version du protocole inattendue"));
            if (QByteArrayView(m_pending).first(Version.size()) != Version)
                return refuse(QStringLiteral("version du protocole inattendue"));
            allowed.append(m_pending.first(Version.size()));
            m_pending.remove(0, Version.size());
            m_stage = Stage::Security;
            break;
        case Stage::Security:
            if (m_pending.isEmpty())
                return true;
            if (m_pending.at(0) != SecurityNone)
                return refuse(QStringLiteral("type de sécurité inattendu"));
            allowed.append(m_pending.at(0));
            m_pending.remove(0, 1);
            m_stage = Stage::ClientInit;
            break;
        case Stage::ClientInit:
            if (m_pending.isEmpty())
                return true;
            // The screen is always shared: a second viewer never pushes the first one out.
            allowed.append('\1');
            m_pending.remove(0, 1);
            m_stage = Stage::Messages;
            break;
        case Stage::Messages: {
            if (m_pending.isEmpty())
                return true;
            const qsizetype length = messageLength();
            if (length < 0)
                return false;
            if (length == 0)
                return m_pending.size() <= MostPending || refuse(QStringLiteral("message trop long"));
            const QByteArray message = m_pending.first(length);
            m_pending.remove(0, length);
            allowed.append(static_cast<quint8>(message.at(0)) == SetEncodings ? allowedEncodings(message) : message);
            break;
        }
        }
    }
}

qsizetype RfbClientFilter::messageLength()
{
    const auto type = static_cast<quint8>(m_pending.at(0));
    const auto whole = [this](qsizetype length) { return m_pending.size() >= length ? length : 0; };
    switch (type) {
    case SetPixelFormat:
        return whole(20);
    case SetEncodings: {
        if (m_pending.size() < 4)
            return 0;
        const quint16 count = bigEndian16(m_pending, 2);
        if (count > MostEncodings) {
            refuse(QStringLiteral("trop d'encodages"));
            return -1;
        }
        return whole(4 + 4 * qsizetype(count));
    }
    case FramebufferUpdateRequest:
        return whole(10);
    case KeyEvent:
        return whole(8);
    case PointerEvent:
        return whole(6);
    case EnableContinuousUpdates:
        return whole(10);
    case ClientFence: {
        if (m_pending.size() < 9)
            return 0;
        const auto payload = static_cast<quint8>(m_pending.at(8));
        if (payload > 64) {
            refuse(QStringLiteral("barrière trop longue"));
            return -1;
        }
        return whole(9 + payload);
    }
    case QemuMessage:
        // Only the extended key event (subtype 0), which carries a key's place on the keyboard.
        if (m_pending.size() < 2)
            return 0;
        if (m_pending.at(1) != 0) {
            refuse(QStringLiteral("message QEMU inattendu"));
            return -1;
        }
        return whole(12);
    default:
        refuse(QStringLiteral("message de type %1 refusé").arg(type));
        return -1;
    }
}

QByteArray RfbClientFilter::allowedEncodings(const QByteArray& message) const
{
    QByteArray kept;
    for (qsizetype at = 4; at < message.size(); at += 4) {
        const auto encoding = qFromBigEndian<qint32>(message.constData() + at);
        const bool compression = encoding >= CompressionLevel0 && encoding <= CompressionLevel9;
        if (!dropped(encoding) && !compression)
            kept.append(message.mid(at, 4));
    }
    const auto level = qToBigEndian<qint32>(CompressionLevel0 + SessionCompressionLevel);
    kept.append(reinterpret_cast<const char*>(&level), 4);
    QByteArray rewritten = message.first(2);
    const auto count = qToBigEndian<quint16>(static_cast<quint16>(kept.size() / 4));
    rewritten.append(reinterpret_cast<const char*>(&count), 2);
    return rewritten + kept;
}

bool RfbClientFilter::refuse(const QString& why)
{
    m_refusal = why;
    m_pending.clear();
    return false;
}

}
