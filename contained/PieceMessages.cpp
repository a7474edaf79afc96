/*
 * Splits what arrives on a pipe into lines and copies to stderr those that begin with a catalogue
 * piece's name. The notifier runs Drain as bytes arrive, the destructor once more. The end of
 * input shows only after CloseWriteEnd, as the runner's own writing end keeps the pipe open.
 */
#include "contained/PieceMessages.h"

#include "catalogue/Catalogue.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace contained {

PieceMessages::PieceMessages()
{
    int ends[2];
    // Both ends then stay -1, and Drain and CloseWriteEnd do nothing.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // Only the runner's end waits for nothing; the pieces write as they would to a terminal.
    fcntl(m_readEnd, F_SETFL, fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PieceMessages::Drain);
}

PieceMessages::~PieceMessages()
{
    Drain();
    // The notifier must go before the descriptor it watches is closed.
    m_notifier.reset();
    CloseWriteEnd();
    if (m_readEnd >= 0)
        close(m_readEnd);
}

void PieceMessages::CloseWriteEnd()
{
    if (m_writeEnd >= 0)
        close(m_writeEnd);
    // Lets the destructor call this again without closing a reused descriptor.
    m_writeEnd = -1;
}

void PieceMessages::Drain()
{
    if (m_readEnd < 0)
        return;
    char buffer[4096];
    ssize_t count = 0;
    // Ends at 0, or at -1 once the non-blocking pipe is empty.
    while ((count = read(m_readEnd, buffer, sizeof buffer)) > 0)
        m_pending.append(buffer, count);
    // Every writer has gone: nothing more will come.
    if (count == 0 && m_notifier)
        m_notifier->setEnabled(false);
    // An unfinished line stays in m_pending for a later call.
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        passOn(m_pending.left(end + 1));
        m_pending.remove(0, end + 1);
    }
}

void PieceMessages::passOn(const QByteArray& line) const
{
    for (const catalogue::Piece& piece : catalogue::Pieces()) {
        if (line.startsWith(piece.name.toLocal8Bit() + " : ")) {
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
            std::fflush(stderr);
            return;
        }
    }
}

}
