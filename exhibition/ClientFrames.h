#pragma once

#include <QByteArrayView>

namespace exhibition {

// Follows the WebSocket frames a browser sends, as their bytes come, and tells when one is not
// masked: a browser masks every frame it sends, and the WebSocket side takes unmasked ones too.
// Only the frame's head is looked at; its payload is counted, never held.
class ClientFrames {
public:
    enum class Verdict { Within, Unmasked };

    Verdict Feed(QByteArrayView bytes);

private:
    // The bytes of the frame's head read so far: two, then the length's, then the mask's.
    unsigned char m_head[14] {};
    int m_headRead { 0 };
    quint64 m_payloadLeft { 0 };
};

}
