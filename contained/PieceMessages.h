#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace contained {

// The pieces' standard error, read through a pipe of the runner's own: only the lines a piece
// writes itself (« hyperpages : … ») go on to the runner's standard error, not what the toolkit,
// the X library or the sound decoders write there in passing. The pipe is the runner's, not the
// piece's process's: a program the piece started (Kallo1) writes into it after the piece has gone.
class PieceMessages : public QObject {
    Q_OBJECT

public:
    PieceMessages();
    ~PieceMessages() override;

    // The end a piece takes as its standard error; -1 when no pipe could be made (the piece then
    // writes to the runner's standard error itself).
    int WriteEnd() const { return m_writeEnd; }
    // Once the piece has started: only the piece and what it starts keep the writing end.
    void CloseWriteEnd();
    // Passes on the whole lines written so far.
    void Drain();

private:
    void passOn(const QByteArray& line) const;

    int m_readEnd { -1 };
    int m_writeEnd { -1 };
    QByteArray m_pending;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}
