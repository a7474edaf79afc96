// The tone synthesiser's procedure and Timer2's steps; the label and the arrow moves.
#include "kallo0/ToneWindow.h"
#include "soundwindows/ArrowPad.h"
#include "soundwindows/FormActivation.h"

#include <QWidget>
#include <cmath>
#include <deque>
#include <random>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace kallo0;
using namespace soundwindows;

// The tone's state is global and outlives a test, so each test using it sets phase, frequency and
// amplitude before calling ToneStreamProc.
void setTone(double phase, double frequency, double amplitude)
{
    Phase.store(phase);
    Frequency.store(frequency);
    Amplitude.store(amplitude);
}

// The phase counts half turns, since it is multiplied by pi: 0.5 is the crest, 1.5 the trough and
// 2 a whole cycle. The cast to long drops the fraction.
long expectedSample(double phase, double amplitude)
{
    return static_cast<long>(std::sin(3.141592653589793238462643383279502884L * static_cast<long double>(phase)) * static_cast<long double>(amplitude));
}

TEST(ToneStreamProc, ZeroBytesWriteNothing)
{
    setTone(0.25, 75, 20000);
    unsigned char buffer[4] = { 1, 2, 3, 4 };
    EXPECT_EQ(ToneStreamProc(0, buffer, 0, 0), 0u);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(Phase.load(), 0.25);
}

// 4000 bytes hold 2000 values of 16 bits. Left and right alternate and the phase advances after
// each value, not after each pair.
TEST(ToneStreamProc, FillsValuesInOrderAdvancingThePhaseByFrequencyOver44100)
{
    setTone(0.0, 75, 20000);
    std::vector<std::int16_t> samples(2000);
    EXPECT_EQ(ToneStreamProc(0, samples.data(), 4000, 0), 4000u);
    // The step is added again for each value instead of being multiplied by k, so that rounding
    // builds up here as it does in a running phase.
    double phase = 0.0;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        ASSERT_EQ(samples[k], expectedSample(phase, 20000)) << k;
        phase += 75.0 / 44100.0;
    }
    EXPECT_DOUBLE_EQ(Phase.load(), phase);
    // The right channel's value is one step further along than the left one's.
    EXPECT_EQ(samples[1], expectedSample(75.0 / 44100.0, 20000));
}

// Seven bytes hold three whole values, so the phase moves three steps, yet the full count of 7 is
// returned.
TEST(ToneStreamProc, AnOddByteCountLeavesTheLastByteAndReturnsTheCount)
{
    setTone(0.3, 50, 20000);
    unsigned char buffer[7];
    std::fill(std::begin(buffer), std::end(buffer), 0xAB);
    EXPECT_EQ(ToneStreamProc(0, buffer, 7, 0), 7u);
    EXPECT_EQ(buffer[6], 0xAB);
    EXPECT_DOUBLE_EQ(Phase.load(), 0.3 + 3 * 50.0 / 44100.0);
}

// Frequency 0 keeps the phase at the chosen point. At phase 1.5 the sine is -1, and -19999.9 must
// become -19999, where rounding to nearest or downward would give -20000.
TEST(ToneStreamProc, TruncatesTowardZero)
{
    // sin(pi * 0.5) = 1: the sample is the amplitude itself, truncated.
    struct Case {
        double phase, amplitude;
        std::int16_t expected;
    };
    const Case cases[] = {
        { 0.5, 19999.9, 19999 }, { 1.5, 19999.9, -19999 }, { 1.5, 0.7, 0 }, { 0.5, 0.7, 0 }, { 0.5, 20000, 20000 },
    };
    for (const Case& c : cases) {
        setTone(c.phase, 0, c.amplitude);
        // A starting value that no case expects shows that a sample of 0 was really written.
        std::int16_t sample = 1234;
        ToneStreamProc(0, &sample, 2, 0);
        EXPECT_EQ(sample, c.expected) << c.phase << " " << c.amplitude;
    }
}

TEST(ToneStreamProc, AmplitudeZeroIsSilentButThePhaseMovesOn)
{
    setTone(0.0, 50, 0);
    std::vector<std::int16_t> samples(4410);
    ToneStreamProc(0, samples.data(), 8820, 0);
    for (auto s : samples)
        ASSERT_EQ(s, 0);
    // The phase ends near 4410 x 50 / 44100 = 5. The tolerance absorbs the rounding of 4410
    // additions.
    EXPECT_NEAR(Phase.load(), 4410 * 50.0 / 44100.0, 1e-9);
    Amplitude.store(20000);
    std::int16_t resumed = 0;
    ToneStreamProc(0, &resumed, 2, 0);
    EXPECT_EQ(resumed, expectedSample(4410 * 50.0 / 44100.0, 20000));
}

TEST(ToneStreamProc, ADayAtFiftyHertzStillResolvesTheStep)
{
    // 50 cycles are 100 half turns a second, and 86400 seconds of them make 8.64e6. Doubles of
    // this size lie about 2e-9 apart, far below the step of about 0.0011; in single precision the
    // spacing would be 1 and the step would be lost.
    const double day = 8.64e6;
    setTone(day, 50, 20000);
    std::int16_t sample[2];
    ToneStreamProc(0, sample, 4, 0);
    EXPECT_GT(Phase.load(), day);
    EXPECT_NEAR(Phase.load() - day, 2 * 50.0 / 44100.0, 1e-8);
}

// A random source that answers from a script and records what it was asked.
struct Script {
    std::deque<int> answers;
    std::vector<int> asked;
    // Answers are handed out without being checked against n; the tests compare the recorded
    // questions instead. The queue must not be empty here, because front() on an empty deque is
    // undefined.
    int operator()(int n)
    {
        asked.push_back(n);
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The draws come in a fixed order: the short interval out of 10, the chance of a pause out of 10,
// the pause's length out of 10000 if that chance gave 0, the direction, the size of the step, and
// the amplitude. In the first case 4 gives an interval of 4 + 1 = 5, the 3 means no pause, 0 goes
// up, 9 is the step and the last 0 gives amplitude 20000.
TEST(Timer2, DrawsInOrderAndClampsThePitch)
{
    struct Case {
        double frequency;
        std::deque<int> answers;
        std::vector<int> asked;
        ToneChange expected;
    };
    const Case cases[] = {
        // No pause; up by 9 from 75 is clamped to 50; amplitude on.
        { 75, { 4, 3, 0, 9, 0 }, { 10, 10, 2, 10, 2 }, { 5, 50, 20000 } },
        // A pause of 1000 + 9999 ms; down by 9 from 75 still above 50; amplitude off.
        { 75, { 9, 0, 9999, 1, 9, 1 }, { 10, 10, 10000, 2, 10, 2 }, { 10999, 50, 0 } },
        // Down from 3 by 5 is clamped to 1.
        { 3, { 0, 1, 1, 5, 0 }, { 10, 10, 2, 10, 2 }, { 1, 1, 20000 } },
        // Steps of 0 keep the pitch.
        { 20, { 0, 1, 0, 0, 1 }, { 10, 10, 2, 10, 2 }, { 1, 20, 0 } },
    };
    for (const Case& c : cases) {
        Script script { c.answers, {} };
        // The script is passed by reference; with a copy, the checks below would see no questions
        // and all the answers still queued.
        const ToneChange change = Timer2Step(c.frequency, std::ref(script));
        EXPECT_EQ(change.Interval, c.expected.Interval);
        EXPECT_EQ(change.Frequency, c.expected.Frequency);
        EXPECT_EQ(change.Amplitude, c.expected.Amplitude);
        EXPECT_EQ(script.asked, c.asked);
        EXPECT_TRUE(script.answers.empty());
    }
}

TEST(Timer2, ASeededRunStaysInRangeAndTheFirstTickBringsFiftyHertz)
{
    std::mt19937 generator(12345);
    auto r = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); };
    // A step is at most 9, so 75 can fall no lower than 66 and is clamped to 50 whatever is drawn.
    EXPECT_EQ(Timer2Step(75, r).Frequency, 50);
    double frequency = 75;
    int pauses = 0, silent = 0;
    for (int tick = 0; tick < 10000; ++tick) {
        const ToneChange change = Timer2Step(frequency, r);
        frequency = change.Frequency;
        ASSERT_GE(frequency, 1);
        ASSERT_LE(frequency, 50);
        // A pause replaces the short interval, which leaves a gap: nothing from 11 to 999 can
        // occur.
        ASSERT_TRUE((change.Interval >= 1 && change.Interval <= 10) || (change.Interval >= 1000 && change.Interval <= 10999));
        ASSERT_TRUE(change.Amplitude == 0 || change.Amplitude == 20000);
        pauses += change.Interval >= 1000;
        silent += change.Amplitude == 0;
    }
    // One tick in ten pauses and one in two is silent, so 10000 ticks should give about 1000 and
    // 5000. The margins are five or six standard deviations wide.
    EXPECT_NEAR(pauses, 1000, 150);
    EXPECT_NEAR(silent, 5000, 300);
}

TEST(Launcher, LabelCountsAndArrowsStep)
{
    EXPECT_EQ(labelText(1), QStringLiteral("Kallo 1"));
    EXPECT_EQ(labelText(21), QStringLiteral("Kallo 21"));
    EXPECT_EQ(labelText(2147483647), QStringLiteral("Kallo 2147483647"));
    // For a window of 256 x 81 a press moves 129 pixels sideways or 83 up or down. Four presses to
    // the left make 4 x 129 = 516, and arrowMove itself sets no limit at the screen's edge.
    const QSize size(256, 81);
    EXPECT_EQ(arrowMove(Arrow::Left, { 384, 343 }, size), QPoint(255, 343));
    EXPECT_EQ(arrowMove(Arrow::Right, { 384, 343 }, size), QPoint(513, 343));
    EXPECT_EQ(arrowMove(Arrow::Top, { 384, 343 }, size), QPoint(384, 260));
    EXPECT_EQ(arrowMove(Arrow::Bottom, { 384, 343 }, size), QPoint(384, 426));
    QPoint p(384, 343);
    for (int i = 0; i < 4; ++i)
        p = arrowMove(Arrow::Left, p, size);
    EXPECT_EQ(p.x(), 384 - 516);
}

}

namespace {

// formActivated remembers the last form between calls, so the steps depend on their order. The
// three widgets live through the whole loop, which keeps their addresses distinct.
TEST(Launcher, OnlyAChangeOfFormIsAnActivation)
{
    QWidget tone, backdrop, other;
    // The first activation counts; coming back to the same form (from a box, from another
    // program) does not; passing through the other form does.
    const struct {
        QWidget* form;
        bool activated;
    } steps[] = {
        { &tone, true }, { &tone, false }, { &backdrop, true }, { &backdrop, false }, { &tone, true }, { &other, true }, { &tone, true },
    };
    for (const auto& step : steps)
        EXPECT_EQ(soundwindows::formActivated(step.form), step.activated);
}

}
