// The engine's output into the sound socket a web session names: what it sends, clocked by its
// reader and never far ahead of it, and a reader that is not there or goes.
#include "audioengine/AudioEngine.h"
#include "audioengine/EngineStats.h"

#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

DWORD constantProc(StreamHandle, void* buffer, DWORD length, DWORD user)
{
    auto* samples = static_cast<std::int16_t*>(buffer);
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<std::int16_t>(user);
    return length;
}

// A socket listening where the engine is told to play, as a session's is.
class SoundSocket {
public:
    SoundSocket()
    {
        m_path = m_folder.filePath(QStringLiteral("sound")).toStdString();
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, m_path.c_str());
        m_listening = socket(AF_UNIX, SOCK_STREAM, 0);
        bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(m_listening, 4);
        setenv("PIECES_SOUND_SOCKET", m_path.c_str(), 1);
    }
    ~SoundSocket()
    {
        unsetenv("PIECES_SOUND_SOCKET");
        Leave();
        close(m_listening);
    }

    // The engine's connection, once it has come.
    bool Accept()
    {
        pollfd coming { m_listening, POLLIN, 0 };
        if (poll(&coming, 1, 10000) != 1)
            return false;
        m_engine = accept(m_listening, nullptr, nullptr);
        return m_engine >= 0;
    }
    // So many 16-bit samples, as they come.
    std::vector<std::int16_t> Read(std::size_t samples)
    {
        std::vector<std::int16_t> read(samples);
        auto* bytes = reinterpret_cast<char*>(read.data());
        std::size_t got = 0;
        while (got < samples * 2) {
            const ssize_t part = recv(m_engine, bytes + got, samples * 2 - got, 0);
            if (part <= 0)
                return {};
            got += static_cast<std::size_t>(part);
        }
        return read;
    }
    void Leave()
    {
        if (m_engine >= 0)
            close(m_engine);
        m_engine = -1;
    }

private:
    QTemporaryDir m_folder;
    std::string m_path;
    int m_listening { -1 };
    int m_engine { -1 };
};

std::uint64_t mixed() { return audioengine::engineStats().mixedFrames; }

TEST(SocketOutput, SendsTheMixAsItsReaderTakesItAndNoFurtherAhead)
{
    SoundSocket sound;
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
    ASSERT_TRUE(sound.Accept());
    const StreamHandle stream = BASS_StreamCreate(44100, 0, constantProc, 1234);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    const std::uint64_t start = mixed();
    ASSERT_TRUE(BASS_Start());
    // Unread for half a second, the mix runs a tenth of a second ahead at most.
    QThread::msleep(500);
    EXPECT_LT(mixed() - start, 4410u) << "the mix ran ahead of a reader that took nothing";
    // A second of sound, as the reader takes it: the stream's samples, in 16-bit stereo.
    std::vector<std::int16_t> heard = sound.Read(2 * 44100);
    ASSERT_EQ(heard.size(), 2u * 44100);
    std::size_t streamSamples = 0;
    for (const std::int16_t sample : heard)
        streamSamples += sample == 1234;
    EXPECT_GT(streamSamples, heard.size() - 2 * 4410) << "the reader heard other than the stream";
    EXPECT_GE(mixed() - start, 44100u);
    BASS_Free();
}

TEST(SocketOutput, WithNothingListeningInitFails)
{
    QTemporaryDir folder;
    setenv("PIECES_SOUND_SOCKET", folder.filePath(QStringLiteral("sound")).toLocal8Bit().constData(), 1);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_DEVICE));
    unsetenv("PIECES_SOUND_SOCKET");
}

TEST(SocketOutput, AReaderThatGoesLeavesTheMixAtItsOwnPace)
{
    SoundSocket sound;
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr));
    ASSERT_TRUE(sound.Accept());
    ASSERT_TRUE(BASS_StreamPlay(BASS_StreamCreate(44100, 0, constantProc, 1), 0, 0));
    ASSERT_TRUE(BASS_Start());
    sound.Leave();
    // The streams go on no faster than they would be heard.
    const std::uint64_t start = mixed();
    const auto begun = std::chrono::steady_clock::now();
    while (mixed() - start < 44100 / 5)
        QThread::msleep(5);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(150)) << "the mix ran ahead unheard";
    // Closing waits on no reader.
    BASS_Free();
}

}
