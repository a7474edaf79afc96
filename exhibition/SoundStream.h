#pragma once

#include "exhibition/CandidateRule.h"
#include "exhibition/PieceSoundSocket.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <cstdint>

typedef struct _GstElement GstElement;

namespace exhibition {

// Where a sound stream may go.
struct SoundRoutes {
    // The one address the server's candidates are gathered on; null: every interface's.
    QHostAddress local;
    // The TURN server the peer connection may relay through, with time-limited credentials
    // (turn://user:password@host:port, escaped), or empty.
    QString relay;
    // The only addresses the page's candidates may name.
    QList<QHostAddress> remotes;
};

// A session's sound on its way to one page over WebRTC: what its pieces play into the session's
// sound socket, taken block by block as it comes, encoded to Opus with little delay and sent by a
// peer connection that offers itself to the page. The offer and the network candidates go out
// through signals; the page's answer and candidates come in through TakeAnswer and TakeCandidate.
// Nothing is sent until Release: a browser keeps what comes before its output plays and then
// plays everything that much late, catching up only over seconds.
// It goes only where SoundRoutes say: no router is asked to open a port (no UPnP).
class SoundStream : public QObject {
    Q_OBJECT

public:
    // `pieces` is the session's sound socket, which outlives the stream.
    SoundStream(PieceSoundSocket& pieces, SoundRoutes routes, QObject* parent = nullptr);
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
    // No UPnP, and the server's candidates on the local address only, when one is given.
    bool limitNetwork();
    static void negotiationNeeded(GstElement* peer, SoundStream* self);
    static void candidateFound(GstElement* peer, unsigned lineIndex, char* candidate, SoundStream* self);
    // On the sound socket's thread: one block into the pipeline, timed by the samples before it.
    void push(const std::int16_t* block);

    PieceSoundSocket& m_pieces;
    QString m_relay;
    QHostAddress m_local;
    CandidateRule m_remotes;
    GstElement* m_pipeline { nullptr };
    GstElement* m_peer { nullptr };
    GstElement* m_source { nullptr };
    // The pipeline's time of the first block pushed, and how many frames went since.
    std::uint64_t m_firstBlockTime { 0 };
    std::uint64_t m_framesPushed { 0 };
};

}
