/*
 * Walks a stream of WebSocket frames, keeping its place between calls so that a frame may be split
 * anywhere. Feed either counts off payload or gathers head bytes one by one, until headSize finds
 * the head whole and payloadSize gives the next count.
 */
#include "exhibition/ClientFrames.h"

#include <algorithm>

namespace exhibition {

namespace {
// How long a frame's head is, from its first two bytes: 2, the length's 0, 2 or 8, the mask's 4.
int headSize(const unsigned char* head)
{
    const int shortLength = head[1] & 0x7f;
    return 2 + (shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0) + ((head[1] & 0x80) ? 4 : 0);
}

quint64 payloadSize(const unsigned char* head)
{
    const int shortLength = head[1] & 0x7f;
    const int lengthBytes = shortLength == 126 ? 2 : shortLength == 127 ? 8 : 0;
    if (lengthBytes == 0)
        return static_cast<quint64>(shortLength);
    quint64 length = 0;
    // Most significant byte first: 0x01 then 0x00 gives 256.
    for (int i = 0; i < lengthBytes; ++i)
        length = (length << 8) | head[2 + i];
    return length;
}
}

ClientFrames::Verdict ClientFrames::Feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_payloadLeft > 0) {
            const qsizetype skipped = static_cast<qsizetype>(std::min<quint64>(m_payloadLeft, static_cast<quint64>(bytes.size())));
            m_payloadLeft -= static_cast<quint64>(skipped);
            bytes = bytes.sliced(skipped);
            continue;
        }
        m_head[m_headRead++] = static_cast<unsigned char>(bytes.front());
        bytes = bytes.sliced(1);
        if (m_headRead == 2 && !(m_head[1] & 0x80))
            return Verdict::Unmasked;
        // headSize reads the second byte, so two must be in. A masked frame with short length 126
        // has a head of 2 + 2 + 4 = 8 bytes.
        if (m_headRead >= 2 && m_headRead == headSize(m_head)) {
            m_payloadLeft = payloadSize(m_head);
            m_headRead = 0;
        }
    }
    return Verdict::Within;
}

}
