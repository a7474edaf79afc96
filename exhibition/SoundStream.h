#pragma once

#include <QObject>
#include <QString>

typedef struct _GstElement GstElement;

namespace exhibition {

// A session's sound on its way to one page over WebRTC: what plays into the session's sound
// server, taken from its null sink's monitor, encoded to Opus with little delay and sent by a
// peer connection that offers itself to the page. The offer and the network candidates go out
// through signals; the page's answer and candidates come in through TakeAnswer and TakeCandidate.
// Nothing is sent until Release: a browser keeps what comes before its output plays and then
// plays everything that much late, catching up only over seconds.
class SoundStream : public QObject {
    Q_OBJECT

public:
    // `soundServer` is the session's sound server's socket; `relay`, when not empty, the TURN
    // server that the peer connection may relay through (turn://user:password@host:port).
    SoundStream(const QString& soundServer, const QString& relay, QObject* parent = nullptr);
    ~SoundStream() override;

    // Starts taking the sound and offering it; false when the pipeline could not be made.
    bool Start();
    void TakeAnswer(const QString& sdp);
    void TakeCandidate(int lineIndex, const QString& candidate);
    // Sends the sound from now on: the page's output plays.
    void Release();

signals:
    void Offer(const QString& sdp);
    void Candidate(int lineIndex, const QString& candidate);

private:
    static void negotiationNeeded(GstElement* peer, SoundStream* self);
    static void candidateFound(GstElement* peer, unsigned lineIndex, char* candidate, SoundStream* self);

    QString m_soundServer;
    QString m_relay;
    GstElement* m_pipeline { nullptr };
    GstElement* m_peer { nullptr };
};

}
