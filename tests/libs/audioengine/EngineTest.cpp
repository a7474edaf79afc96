// The engine heard through SDL's disk driver: rates, loops, volume, mixing, the data read back,
// and the failures each call reports.
#include "OfflineEngine.h"

#include "audioengine/AudioEngine.h"
#include "audioengine/EngineStats.h"

#include <QFile>
#include <chrono>
#include <cmath>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fills both channels with the value passed as user. The length is in bytes, hence half as many
// samples; returning all of it means the stream never ends by itself.
DWORD constantProc(StreamHandle, void* buffer, DWORD length, DWORD user)
{
    auto* samples = static_cast<std::int16_t*>(buffer);
    for (DWORD i = 0; i < length / 2; ++i)
        samples[i] = static_cast<std::int16_t>(user);
    return length;
}

// Left and right carry the running frame number (mod 32768) and its negation.
std::uint64_t counted = 0;
// One turn of the loop makes one frame of two samples. The counter runs on across calls and
// streams, so a test sets it to 0 before creating its stream. Values stay within 0 to 32767, so
// the negation fits 16 bits too.
DWORD countingProc(StreamHandle, void* buffer, DWORD length, DWORD)
{
    auto* samples = static_cast<std::int16_t*>(buffer);
    for (DWORD i = 0; i + 1 < length / 2; i += 2, ++counted) {
        samples[i] = static_cast<std::int16_t>(counted % 32768);
        samples[i + 1] = static_cast<std::int16_t>(-static_cast<int>(counted % 32768));
    }
    return length;
}

// Gives 1000 frames of a constant, then ends.
std::uint64_t shortGiven = 0;
// Returning fewer bytes than asked is how a procedure ends its stream. The inner minimum keeps the
// unsigned subtraction from wrapping; once 1000 frames are given, every further call returns 0
// until a test resets shortGiven.
DWORD shortProc(StreamHandle, void* buffer, DWORD length, DWORD)
{
    const std::uint64_t left = 1000 - std::min<std::uint64_t>(shortGiven, 1000);
    const DWORD frames = static_cast<DWORD>(std::min<std::uint64_t>(left, length / 4));
    auto* samples = static_cast<std::int16_t*>(buffer);
    for (DWORD i = 0; i < frames * 2; ++i)
        samples[i] = 5000;
    shortGiven += frames;
    return frames * 4;
}

// Lets the output run until it has mixed at least so many frames, stops it, and gives how many
// it mixed.
std::uint64_t mixAtLeast(std::uint64_t frames)
{
    // Read before the output starts, so no frame is missed. The counter is not tied to one engine
    // object, so only the difference is used; it can exceed what was asked, as mixing goes on
    // until the stop.
    const std::uint64_t start = audioengine::engineStats().mixedFrames;
    BASS_Start();
    while (audioengine::engineStats().mixedFrames - start < frames)
        QThread::msleep(1);
    BASS_Stop();
    return audioengine::engineStats().mixedFrames - start;
}

TEST(Engine, ReportsItsVersion)
{
    EXPECT_EQ(BASS_GetVersion(), 0x00080001u);
}

TEST(Engine, PlaysAFileSlowedByItsRateForTheExpectedTimeThenStops)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    const QString path = engine.writeWav("tone.wav", sine(441.0, 1.0, 16000));
    const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_ChannelSetAttributes(stream, 22050, 100, 0));
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    EXPECT_EQ(BASS_ChannelIsActive(stream), 1u);
    // Three seconds are rendered for a sound of two, which leaves a tail to check for silence. The
    // result is interleaved stereo, two samples a frame.
    const auto mix = engine.render(3 * 44100);
    ASSERT_EQ(mix.size(), 3u * 44100 * 2);
    EXPECT_EQ(engine.underruns(), 0u);
    // Half the rate: half the pitch, twice the length.
    EXPECT_NEAR(zeroCrossingFrequency(mix, 0, 4410, 80000), 220.5, 0.5);
    EXPECT_NEAR(zeroCrossingFrequency(mix, 1, 4410, 80000), 220.5, 0.5);
    // 44100 frames read at half the rate last 88200 frames of output. The allowance covers the
    // sine's last quiet samples and the edge of the rate conversion.
    EXPECT_NEAR(static_cast<double>(lastLoudFrame(mix, 1000)), 88200.0, 400.0);
    EXPECT_NEAR(peakOf(mix, 10000, 80000), 16000, 400);
    // Exactly zero: the rate conversion must leave no residue once the stream has ended.
    EXPECT_EQ(peakOf(mix, 89000, 3 * 44100), 0);
}

TEST(Engine, SlowRatesAreConvertedAndTheSlowestIsClamped)
{
    struct Case {
        int rate;
        double expectedPitch; // of a 4410 Hz tone recorded at 44100 Hz
    };
    // The pitch follows rate / 44100: 4410 × 1000 / 44100 = 100 Hz. A rate of 100 would give 10 Hz
    // if taken as it is; the 17.3 Hz expected corresponds to a lowest rate of about 173.
    for (const Case c : { Case { 1000, 100.0 }, Case { 4999, 499.9 }, Case { 100, 17.3 } }) {
        // A new engine for each rate, since render leaves the engine closed.
        OfflineEngine engine;
        ASSERT_TRUE(engine.initialised());
        const QString path = engine.writeWav("tone.wav", sine(4410.0, 1.0, 16000));
        const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
        ASSERT_NE(stream, 0u);
        BASS_ChannelSetAttributes(stream, c.rate, 100, 0);
        ASSERT_TRUE(BASS_StreamPlay(stream, 0, STREAM_LOOP));
        const auto mix = engine.render(2 * 44100);
        EXPECT_NEAR(zeroCrossingFrequency(mix, 0, 4410, 2 * 44100), c.expectedPitch, c.expectedPitch * 0.01) << "rate " << c.rate;
    }
}

TEST(Engine, LoopRestartsAFileAtItsEnd)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    // 450 Hz for 0.1 s ends on a whole period, so the restart joins the wave without a jump that
    // would upset the count of zero crossings.
    const QString path = engine.writeWav("short.wav", sine(450.0, 0.1, 12000));
    const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, STREAM_LOOP));
    const auto mix = engine.render(44100);
    // A 0.1 s file of 45 whole periods heard for a whole second: ten times over, with no gap.
    EXPECT_NEAR(zeroCrossingFrequency(mix, 0, 0, 44100), 450.0, 0.5);
    EXPECT_GT(lastLoudFrame(mix, 1000), 44000u);
    // Each 10 ms window holds four and a half periods, so its peak must come close to 12000
    // wherever the loop's joints fall.
    for (std::size_t from = 0; from + 441 <= 44100; from += 441)
        ASSERT_GT(peakOf(mix, from, from + 441), 11000) << "silent around frame " << from;
    EXPECT_EQ(BASS_ChannelIsActive(stream), 0u) << "the engine is closed";
}

TEST(Engine, VolumeZeroIsSilentWhileTheDataStillReadsTheSamples)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    const auto tone = sine(441.0, 2.0, 20000);
    const QString path = engine.writeWav("tone.wav", tone);
    const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
    BASS_ChannelSetAttributes(stream, 44100, 0, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));

    // Before the output runs the play position is the start of the file.
    std::vector<std::uint32_t> words(600, 0xDEADBEEF);
    ASSERT_EQ(BASS_ChannelGetData(stream, words.data(), 2048), 2048u);
    for (std::size_t i = 0; i < 512; ++i) {
        // One word holds a frame, left in the low half and right in the high half. Each sample
        // goes through uint16_t first; otherwise a negative left sample would be sign-extended and
        // overwrite the right one with ones.
        const std::uint32_t expected = static_cast<std::uint16_t>(tone[2 * i]) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(tone[2 * i + 1])) << 16);
        ASSERT_EQ(words[i], expected) << "word " << i;
    }
    EXPECT_EQ(words[512], 0xDEADBEEFu) << "read past the 2048 bytes asked";

    // The volume scales what is mixed, not what BASS_ChannelGetData returns: the same stream that
    // gave loud samples above is heard as pure silence.
    const auto mix = engine.render(44100);
    EXPECT_EQ(peakOf(mix, 0, 44100), 0);
}

TEST(Engine, GeneratedStreamsAreMadeOnlyALittleAheadOfTheMix)
{
    // What the procedure makes is heard as late as it was made ahead of the mix: a click made now
    // must not wait behind tens of milliseconds of sound made before it. Still, a read of the
    // current data (512 frames) always finds them made.
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    counted = 0;
    const StreamHandle stream = BASS_StreamCreate(44100, 0, countingProc, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    const auto mixed = static_cast<std::int64_t>(mixAtLeast(40000));
    // At 44100 Hz one frame made is one frame mixed, so the difference is the lead itself. The
    // lower bound is the 512 frames one read asks for; the upper one, 1024, is about 23 ms.
    const auto ahead = static_cast<std::int64_t>(counted) - mixed;
    EXPECT_GE(ahead, 512);
    EXPECT_LE(ahead, 1024) << "made " << ahead << " frames (" << ahead * 1000 / 44100 << " ms) ahead of the mix";
}

TEST(Engine, DataReadTracksThePlayPositionWithoutConsumingIt)
{
    // Heard or silent, converted or not, the position moves on at the stream's own rate.
    struct Case {
        int rate, volume;
    };
    for (const Case c : { Case { 44100, 100 }, Case { 22050, 100 }, Case { 22050, 0 }, Case { 11025, 0 } }) {
        OfflineEngine engine;
        ASSERT_TRUE(engine.initialised());
        // The left channel gives the position in the stream only if the count starts at 0 with
        // each stream.
        counted = 0;
        const StreamHandle stream = BASS_StreamCreate(44100, 0, countingProc, 0);
        ASSERT_NE(stream, 0u);
        BASS_ChannelSetAttributes(stream, c.rate, c.volume, 0);
        ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
        const double mixed = static_cast<double>(mixAtLeast(40000));
        std::array<std::uint32_t, 512> first {}, second {};
        ASSERT_EQ(BASS_ChannelGetData(stream, first.data(), 2048), 2048u);
        // The output is stopped, so a second read must return the same block; a read that took the
        // data away would give the following frames.
        ASSERT_EQ(BASS_ChannelGetData(stream, second.data(), 2048), 2048u);
        EXPECT_EQ(first, second);
        const auto position = static_cast<std::int16_t>(first[0] & 0xFFFF);
        // The frames count modulo 32768.
        const double expected = std::fmod(mixed * c.rate / 44100, 32768.0);
        // Takes the shorter way round the cycle: position 32760 against an expected 8 is 16 frames
        // apart, not 32752.
        const double apart = std::remainder(position - expected, 32768.0);
        EXPECT_NEAR(apart, 0.0, 2048) << "rate " << c.rate << ", volume " << c.volume << ": at " << position << ", expected " << expected;
        // The block must be an unbroken run of frames, also where the count goes from 32767 back
        // to 0, with both channels from the same frame.
        for (std::size_t i = 1; i < 512; ++i) {
            ASSERT_EQ(static_cast<std::int16_t>(first[i] & 0xFFFF), static_cast<std::int16_t>((position + static_cast<int>(i)) % 32768));
            ASSERT_EQ(static_cast<std::int16_t>(first[i] >> 16), -static_cast<std::int16_t>(first[i] & 0xFFFF));
        }
    }
}

TEST(Engine, FewerFramesThanAskedLeaveTheRestOfTheBlockUntouched)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    // A length of 100 frames, which at four bytes a frame makes the 400 bytes expected below.
    const QString path = engine.writeWav("tiny.wav", sine(441.0, 100.0 / 44100, 10000));
    const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    std::vector<std::uint32_t> words(512, 0);
    EXPECT_EQ(BASS_ChannelGetData(stream, words.data(), 2048), 400u);
    // The second word is looked at, because a sine starting at phase zero has a first frame of 0,
    // like the untouched buffer.
    EXPECT_NE(words[1], 0u);
    for (std::size_t i = 100; i < 512; ++i)
        ASSERT_EQ(words[i], 0u);
}

TEST(Engine, MixesStreamsScaledByTheirVolumes)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    const StreamHandle a = BASS_StreamCreate(44100, 0, constantProc, 1000);
    const StreamHandle b = BASS_StreamCreate(44100, 0, constantProc, 2000);
    const StreamHandle c = BASS_StreamCreate(44100, 0, constantProc, 30000);
    ASSERT_TRUE(a && b && c);
    // The sum is 1000 at the default full volume, 2000 at 50 % and 30000 at 0 %: 1000 + 1000 + 0 =
    // 2000.
    BASS_ChannelSetAttributes(b, 0, 50, 0);
    BASS_ChannelSetAttributes(c, 0, 0, 0);
    for (StreamHandle s : { a, b, c })
        ASSERT_TRUE(BASS_StreamPlay(s, 0, 0));
    const auto mix = engine.render(8192);
    // Every sample is compared, the first included: streams played before the output runs are all
    // in the mix from its start, with no fade.
    for (std::size_t i = 0; i < mix.size(); ++i)
        ASSERT_EQ(mix[i], 2000) << "sample " << i;
}

TEST(Engine, TheMixIsClippedNotWrapped)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    BASS_StreamPlay(BASS_StreamCreate(44100, 0, constantProc, 30000), 0, 0);
    BASS_StreamPlay(BASS_StreamCreate(44100, 0, constantProc, 30000), 0, 0);
    // The sum is 60000, which would wrap to −5536 in 16 bits; it must stop at 32767 instead.
    const auto mix = engine.render(4096);
    for (auto v : mix)
        ASSERT_EQ(v, 32767);
}

TEST(Engine, AUserStreamThatGivesLessEndsAndPlayStartsAnEndedStreamAgain)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    shortGiven = 0;
    const StreamHandle stream = BASS_StreamCreate(44100, 0, shortProc, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    const std::uint64_t start = audioengine::engineStats().mixedFrames;
    BASS_Start();
    // Waits for both conditions: enough mixed frames to go well past the 1000 given, and the
    // stream marked as ended.
    while (audioengine::engineStats().mixedFrames - start < 10000 || BASS_ChannelIsActive(stream) == 1)
        QThread::msleep(1);
    EXPECT_EQ(BASS_ChannelIsActive(stream), 0u);
    BASS_Stop();
    // The procedure must have frames to give again before the play call, or the restarted stream
    // would end at once. The output is stopped meanwhile, so nothing mixes between the two lines.
    shortGiven = 0;
    EXPECT_TRUE(BASS_StreamPlay(stream, 0, 0));
    EXPECT_EQ(BASS_ChannelIsActive(stream), 1u);
    BASS_Start();
    while (BASS_ChannelIsActive(stream) == 1)
        QThread::msleep(1);
    EXPECT_EQ(shortGiven, 1000u) << "played again from its beginning";
}

TEST(Engine, FreeingAPlayingStreamIsSafe)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    const QString path = engine.writeWav("tone.wav", sine(441.0, 1.0, 10000));
    // The output runs through all the rounds, so streams are created, changed and freed while the
    // mix goes on.
    BASS_Start();
    for (int round = 0; round < 20; ++round) {
        const StreamHandle file = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
        const StreamHandle user = BASS_StreamCreate(44100, 0, constantProc, 7);
        ASSERT_TRUE(BASS_StreamPlay(file, 0, STREAM_LOOP) && BASS_StreamPlay(user, 0, 0));
        // The rate differs in each round, from 1000 to 2900, and the short sleep gives the mix a
        // chance to be using both streams when they are freed.
        BASS_ChannelSetAttributes(file, 1000 + round * 100, 100, 0);
        QThread::usleep(200);
        BASS_StreamFree(file);
        BASS_StreamFree(user);
        // A freed handle is unknown: it reads as not active, like an ended stream, and only the
        // error code tells the two apart.
        EXPECT_EQ(BASS_ChannelIsActive(file), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_HANDLE));
    }
}

// As in roundgrid: a silent looping stream whose data the user-interface thread reads every 10 ms,
// and an audible one slowed down, heard at a sound card's pace. That thread is now and then busy
// for a quarter of a second: the sound goes on without a gap, as nothing it needs comes from there.
TEST(Engine, ALateUserInterfaceThreadCausesNoUnderrun)
{
    OfflineEngine engine(OfflineEngine::Pace::RealTime);
    ASSERT_TRUE(engine.initialised());
    const QString path = engine.writeWav("tone.wav", sine(441.0, 1.0, 12000));
    const QByteArray file = path.toLocal8Bit();
    const StreamHandle scope = BASS_StreamCreateFile(0, file.constData(), 0, 0, 0);
    const StreamHandle heard = BASS_StreamCreateFile(0, file.constData(), 0, 0, 0);
    ASSERT_TRUE(scope && heard);
    // The two streams need different things: scope is silent and only read, while heard is the one
    // whose gaps would show in the mix.
    BASS_ChannelSetAttributes(scope, 5000, 0, 0);
    BASS_ChannelSetAttributes(heard, 22050, 100, 0);
    ASSERT_TRUE(BASS_StreamPlay(scope, 0, STREAM_LOOP) && BASS_StreamPlay(heard, 0, STREAM_LOOP));

    int ticks = 0;
    std::array<std::uint32_t, 512> block {};
    const auto mix = engine.render(3 * 44100, [&] {
        BASS_ChannelGetData(scope, block.data(), 2048);
        // Forty ticks take at least 400 ms and each stall 250 ms more, so three seconds at a sound
        // card's pace leave room for several stalls.
        if (++ticks % 40 == 0) {
            const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            // The stall does not sleep: it keeps the processor busy and keeps calling into the
            // engine, so these calls must not hold up the mix either.
            while (std::chrono::steady_clock::now() < busyUntil)
                BASS_ChannelIsActive(heard);
        } else {
            QThread::msleep(10);
        }
    });
    ASSERT_EQ(mix.size(), 3u * 44100 * 2);
    EXPECT_GE(ticks, 40) << "the user-interface thread was late at least once";
    EXPECT_EQ(engine.underruns(), 0u);
    // At half rate the tone is 220.5 Hz, a little over two periods in each 10 ms window, so a
    // window without a peak near 12000 means a gap.
    for (std::size_t from = 0; from + 441 <= 3 * 44100; from += 441)
        ASSERT_GT(peakOf(mix, from, from + 441), 10000) << "a gap around frame " << from;
}

TEST(Engine, DecodesOurMp3)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    const StreamHandle stream = BASS_StreamCreateFile(0, SOURCE_FOLDER "/pieces/kallo1/data/Data.mp3", 0, 0, 0);
    ASSERT_NE(stream, 0u) << BASS_ErrorGetCode();
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    const auto mix = engine.render(4 * 44100);
    EXPECT_EQ(engine.underruns(), 0u);
    // Three seconds of sound, then silence: the length counts decoded frames, not the header.
    EXPECT_NEAR(static_cast<double>(lastLoudFrame(mix, 300)), 3.0 * 44100, 0.1 * 44100);
    EXPECT_GT(peakOf(mix, 0, 3 * 44100), 20000);
}

TEST(Engine, ATruncatedFilePlaysWhatItHoldsThenEnds)
{
    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    QFile mp3(SOURCE_FOLDER "/pieces/kallo1/data/Data.mp3");
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray whole = mp3.readAll();
    // The cut falls at an arbitrary byte, most likely inside a frame of the MP3, so the decoder
    // must cope with an incomplete end.
    const QString path = engine.writeBytes("truncated.mp3", whole.left(whole.size() / 3));
    const StreamHandle stream = BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, 0, 0));
    const auto mix = engine.render(3 * 44100);
    // A third of the file: about one second of its three.
    EXPECT_NEAR(static_cast<double>(lastLoudFrame(mix, 300)), 44100.0, 0.15 * 44100);
}

TEST(Engine, EachFailureRecordsItsCode)
{
    // These calls must come before OfflineEngine is constructed, as it initialises the engine and
    // they would then no longer fail.
    EXPECT_EQ(BASS_StreamCreate(44100, 0, constantProc, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_NOT_INITIALISED));
    EXPECT_FALSE(BASS_Start());
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_NOT_INITIALISED));

    OfflineEngine engine;
    ASSERT_TRUE(engine.initialised());
    // A successful initialisation clears the code left by the failures above.
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_OK));
    // The second initialisation is refused, and the first stays in force: the cases below still
    // create files and streams with it.
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_ALREADY_INITIALISED));

    struct FileCase {
        const char* name;
        QByteArray bytes;
        DWORD code;
    };
    QFile mp3(SOURCE_FOLDER "/pieces/kallo1/data/Data.mp3");
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray whole = mp3.readAll();
    const FileCase cases[] = {
        { "empty.mp3", QByteArray(), SOUND_ERROR_FILE_FORMAT },
        { "garbage.mp3", QByteArray(5000, '\x5a'), SOUND_ERROR_FILE_FORMAT },
        { "header-only.mp3", whole.left(200), SOUND_ERROR_FILE_FORMAT },
    };
    // Bad contents are reported when the stream is created, not when it is played. The 200 bytes
    // of a real file show that a plausible beginning alone is not enough.
    for (const auto& c : cases) {
        const QString path = engine.writeBytes(c.name, c.bytes);
        EXPECT_EQ(BASS_StreamCreateFile(0, path.toLocal8Bit().constData(), 0, 0, 0), 0u) << c.name;
        EXPECT_EQ(BASS_ErrorGetCode(), c.code) << c.name;
    }
    const QString truncated = engine.writeBytes("truncated.mp3", whole.left(whole.size() / 3));
    EXPECT_NE(BASS_StreamCreateFile(0, truncated.toLocal8Bit().constData(), 0, 0, 0), 0u) << "a truncated file still plays what it has";

    // A missing file has a code of its own, distinct from that of a file that opens but cannot be
    // decoded.
    EXPECT_EQ(BASS_StreamCreateFile(0, "/nonexistent/Data.mp3", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_FILE_OPEN));
    EXPECT_FALSE(BASS_StreamPlay(0, 0, STREAM_LOOP));
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_HANDLE));
    std::array<std::uint32_t, 512> block {};
    // Failure is all ones, not 0, so a caller must test for it before using the result as a number
    // of bytes.
    EXPECT_EQ(BASS_ChannelGetData(12345, block.data(), 2048), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_ChannelIsActive(0), 0u);
}

TEST(Engine, WithoutAReachableSoundServerInitFails)
{
    // SDL reads the driver's name from the environment when audio is initialised, so both
    // variables have to be set before BASS_Init. The socket path does not exist, so no server can
    // answer.
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", 1);
    EXPECT_FALSE(BASS_Init(-1, 44100, 0, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), static_cast<DWORD>(SOUND_ERROR_DEVICE));
    unsetenv("PULSE_SERVER");
}

}

// A program may end without closing the output (after a lost display, say): the engine's own
// threads must go quietly with it.
TEST(EngineDeathTest, AProgramEndingWithoutFreeEndsCleanly)
{
    // The statement runs in a child process. The engine is on the heap, so no destructor closes
    // it, and std::exit runs the program's exit handlers while the output is still playing. Code 3
    // means a normal end after a successful start and 4 a failed start; a crash would end by a
    // signal and match neither.
    EXPECT_EXIT(
        {
            OfflineEngine* engine = new OfflineEngine; // left open on purpose
            const StreamHandle user = BASS_StreamCreate(44100, 0, constantProc, 7);
            BASS_Start();
            BASS_StreamPlay(user, 0, 0);
            QThread::msleep(20);
            std::exit(engine->initialised() ? 3 : 4);
        },
        testing::ExitedWithCode(3), "");
}
