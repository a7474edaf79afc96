#include "audioengine/SocketOutput.h"

#include "audioengine/Mixer.h"
#include "audioengine/SampleFormat.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace audioengine {

namespace {
// 10 ms a block: the reader takes one or a few at a time.
constexpr long BlockFrames = OutputRate / 100;
constexpr std::chrono::milliseconds BlockTime { 10 };
// The kernel doubles it, to no less than its least, and counts its own bookkeeping in it: about
// two blocks wait in the socket, 20 ms, as much as the reader takes at a time. Twice that heard
// no fewer gaps on a busy machine, 20 ms later.
constexpr int SendBufferBytes = 2048;
// How long a write waits for the reader before it looks whether the output is closing.
constexpr int WriteWaitMs = 100;
}

bool SocketOutput::open(const char* path, Mixer& mixer)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof(address.sun_path))
        return false;
    std::strcpy(address.sun_path, path);
    m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0)
        return false;
    setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &SendBufferBytes, sizeof SendBufferBytes);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_socket);
        m_socket = -1;
        return false;
    }
    m_mixer = &mixer;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool SocketOutput::start()
{
    std::lock_guard lock(m_mutex);
    if (m_state == State::Paused)
        m_state = State::Playing;
    m_changed.notify_all();
    return m_state == State::Playing;
}

void SocketOutput::stop()
{
    std::lock_guard lock(m_mutex);
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void SocketOutput::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Closing;
        m_changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void SocketOutput::waitForCallback()
{
    const std::uint64_t epoch = m_mixEpoch.load();
    if (epoch % 2 == 0)
        return;
    while (m_mixEpoch.load() == epoch)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void SocketOutput::run()
{
    std::vector<std::int16_t> block(BlockFrames * 2);
    bool heard = true;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_state != State::Paused; });
            if (m_state == State::Closing)
                return;
        }
        m_mixEpoch.fetch_add(1);
        m_mixer->fill(block.data(), BlockFrames);
        m_mixEpoch.fetch_add(1);
        if (heard)
            heard = send(block.data(), block.size() * sizeof(std::int16_t));
        if (!heard) {
            // Nobody reads any more: the streams still go on at the pace they would be heard.
            next = std::max(next + BlockTime, std::chrono::steady_clock::now() - BlockTime);
            std::this_thread::sleep_until(next);
        }
    }
}

bool SocketOutput::send(const std::int16_t* block, std::size_t bytes)
{
    const auto* data = reinterpret_cast<const char*>(block);
    while (bytes > 0) {
        const ssize_t sent = ::send(m_socket, data, bytes, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            bytes -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd writable { m_socket, POLLOUT, 0 };
        poll(&writable, 1, WriteWaitMs);
        std::lock_guard lock(m_mutex);
        if (m_state == State::Closing)
            return true;
    }
    return true;
}

}
