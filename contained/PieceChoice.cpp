/*
 * Gathers standard input in m_line, since reads may split the line. A newline or too many bytes
 * settle it. The notifier is switched off before any answer, so one signal, Chosen or Refused, is
 * emitted.
 */
#include "contained/PieceChoice.h"

#include "contained/check/ExitStatus.h"
#include "contained/check/RunCheck.h"

#include <cerrno>
#include <unistd.h>

namespace contained {

namespace {
// A piece's name is a few letters.
constexpr qsizetype LongestLine = 64;
}

PieceChoice::PieceChoice(QString pieceFolder, QObject* parent)
    : QObject(parent)
    , m_pieceFolder(std::move(pieceFolder))
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &PieceChoice::readInput);
}

void PieceChoice::readInput()
{
    char bytes[LongestLine + 1];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (count <= 0) {
        // At the end of input the descriptor stays readable, so an enabled notifier would keep
        // firing.
        m_input.setEnabled(false);
        emit Refused(0, QString());
        return;
    }
    m_line.append(bytes, count);
    const qsizetype end = m_line.indexOf('\n');
    if (end < 0 && m_line.size() <= LongestLine)
        return;
    m_input.setEnabled(false);
    // A 64-byte name with its newline at index 64 passes; 65 bytes without a newline are refused.
    if (end < 0 || end > LongestLine) {
        emit Refused(StatusNoPiece, QStringLiteral("le nom de pièce lu sur l'entrée standard est trop long."));
        return;
    }
    choose(QString::fromUtf8(m_line.left(end)));
}

void PieceChoice::choose(const QString& name)
{
    if (const auto refusal = CheckRun(m_pieceFolder, name, true)) {
        emit Refused(refusal->status, refusal->message);
        return;
    }
    // Dereferenced unchecked: CheckRun must have refused any name the catalogue lacks.
    emit Chosen(*catalogue::FindPiece(name));
}

}
