#include "exhibition/PieceSoundSocket.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace exhibition {

namespace {
constexpr std::size_t BlockBytes = PieceSoundSocket::BlockFrames * 4;
constexpr std::chrono::milliseconds BlockTime { PieceSoundSocket::BlockMilliseconds };
// Behind by more than this (a machine stalled), the clock starts again from now rather than
// hurrying through what was missed.
constexpr std::chrono::milliseconds MostBehind { 200 };
// The pieces of a session that may play at once; more are refused.
constexpr std::size_t MostPieces = 4;

std::int16_t saturated(int sum)
{
    return static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
}
}

PieceSoundSocket::~PieceSoundSocket()
{
    m_closing = true;
    if (m_thread.joinable())
        m_thread.join();
    for (const Piece& piece : m_pieces)
        close(piece.socket);
    if (m_listening >= 0)
        close(m_listening);
}

bool PieceSoundSocket::Open(const QString& path, unsigned uid, unsigned gid)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    m_listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listening < 0 || bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || chmod(name.constData(), 0600) != 0 || (geteuid() == 0 && chown(name.constData(), uid, gid) != 0)
        || listen(m_listening, static_cast<int>(MostPieces)) != 0)
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void PieceSoundSocket::Listen(Listener listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void PieceSoundSocket::run()
{
    std::vector<std::int16_t> block(BlockFrames * 2);
    auto next = std::chrono::steady_clock::now();
    while (!m_closing) {
        next += BlockTime;
        const auto now = std::chrono::steady_clock::now();
        if (now - next > MostBehind)
            next = now;
        std::this_thread::sleep_until(next);
        takeNewPieces();
        tick(block);
    }
}

void PieceSoundSocket::takeNewPieces()
{
    for (;;) {
        const int piece = accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (piece < 0)
            return;
        if (m_pieces.size() >= MostPieces) {
            close(piece);
            continue;
        }
        m_pieces.push_back({ piece, {} });
        m_pieces.back().pending.reserve(BlockBytes + 4);
    }
}

void PieceSoundSocket::tick(std::vector<std::int16_t>& block)
{
    std::vector<int> mix(BlockFrames * 2, 0);
    for (auto piece = m_pieces.begin(); piece != m_pieces.end();) {
        std::vector<std::uint8_t>& pending = piece->pending;
        const std::size_t had = pending.size();
        pending.resize(BlockBytes);
        const ssize_t got = recv(piece->socket, pending.data() + had, BlockBytes - had, MSG_DONTWAIT);
        pending.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close(piece->socket);
            piece = m_pieces.erase(piece);
            continue;
        }
        // Whole frames only; a part of one waits for the rest.
        const std::size_t frames = pending.size() / 4;
        for (std::size_t i = 0; i < frames * 2; ++i) {
            std::int16_t sample;
            std::memcpy(&sample, pending.data() + 2 * i, sizeof sample);
            mix[i] += sample;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(frames * 4));
        ++piece;
    }
    std::transform(mix.begin(), mix.end(), block.begin(), saturated);
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener(block.data());
}

}
