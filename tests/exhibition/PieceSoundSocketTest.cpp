// The socket a session's pieces play into: its blocks mix what every piece plays, clipped, with
// silence for what none gives, and a piece that leaves is heard no more.
#include "exhibition/PieceSoundSocket.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using exhibition::PieceSoundSocket;

constexpr int LongestWaitMs = 30000;

// A piece playing into the socket: a block of one left and one right value, again and again.
class PlayingPiece {
public:
    PlayingPiece(const QString& path, std::int16_t left, std::int16_t right)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.toLocal8Bit().constData());
        m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
        // Little waits in the socket, as with the engine's own output.
        const int sendBuffer = 4096;
        setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        m_connected = connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        for (int i = 0; i < PieceSoundSocket::BlockFrames; ++i)
            m_block.insert(m_block.end(), { left, right });
    }
    ~PlayingPiece() { Leave(); }

    bool Connected() const { return m_connected; }
    // Plays as much as the socket takes now.
    void Play()
    {
        while (m_socket >= 0 && send(m_socket, m_block.data(), m_block.size() * 2, MSG_DONTWAIT | MSG_NOSIGNAL) > 0) { }
    }
    void Leave()
    {
        if (m_socket >= 0)
            close(m_socket);
        m_socket = -1;
    }

private:
    int m_socket { -1 };
    bool m_connected { false };
    std::vector<std::int16_t> m_block;
};

// The first sample pair of each block heard, kept from the socket's thread.
class Heard {
public:
    PieceSoundSocket::Listener Listener()
    {
        return [this](const std::int16_t* block) {
            std::lock_guard lock(m_mutex);
            m_last = { block[0], block[1] };
        };
    }
    // Waits until a block starts with this pair, the pieces playing meanwhile.
    bool WaitFor(std::pair<int, int> wanted, std::vector<PlayingPiece*> pieces)
    {
        return QTest::qWaitFor([&] {
            for (PlayingPiece* piece : pieces)
                piece->Play();
            std::lock_guard lock(m_mutex);
            return m_last == wanted;
        }, LongestWaitMs);
    }

private:
    std::mutex m_mutex;
    std::pair<int, int> m_last { -1, -1 };
};

TEST(PieceSoundSocket, MixesThePiecesThatPlayAndFillsWithSilence)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sound"));
    PieceSoundSocket sound;
    ASSERT_TRUE(sound.Open(path, getuid(), getgid()));
    struct stat status {};
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "others may reach the session's sound";
    Heard heard;
    sound.Listen(heard.Listener());
    EXPECT_TRUE(heard.WaitFor({ 0, 0 }, {})) << "with no piece the blocks are not silent";
    PlayingPiece kallo0(path, 1000, 30000);
    PlayingPiece kallo1(path, -3000, 10000);
    ASSERT_TRUE(kallo0.Connected() && kallo1.Connected());
    EXPECT_TRUE(heard.WaitFor({ -2000, 32767 }, { &kallo0, &kallo1 })) << "the two pieces are not mixed, clipped";
    kallo1.Leave();
    EXPECT_TRUE(heard.WaitFor({ 1000, 30000 }, { &kallo0 })) << "a piece that left is still heard";
    kallo0.Leave();
    EXPECT_TRUE(heard.WaitFor({ 0, 0 }, {})) << "once every piece left the blocks are not silent";
}

}
