/*
 * Checks how the delay of the sound being recorded is worked out from pactl's JSON. It takes two
 * steps: SinkIndex turns a sink's name into its index, then InputsDelay looks among the inputs for
 * those playing into that index and gives the longest buffer delay, in microseconds. Both give
 * nullopt when the text is no JSON or nothing in it fits.
 */
#include "contained/recording/SoundDelay.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using contained::SoundDelay;

// As pactl 16 writes them, cut to the fields that count.
const QByteArray Sinks = R"([{"index":0,"name":"pieces","state":"RUNNING"},{"index":3,"name":"pieces-enregistrement-77","state":"IDLE"}])";

// One input as a JSON object, without the list's brackets, so that a case can join several with
// commas. A corked input is a paused one.
QByteArray input(int sink, double buffer, double held, bool corked = false)
{
    return QStringLiteral(R"({"index":9,"sink":%1,"corked":%2,"buffer_latency_usec":%3,"sink_latency_usec":%4})")
        .arg(sink)
        .arg(corked ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(buffer, 0, 'f', 1)
        .arg(held, 0, 'f', 1)
        .toUtf8();
}

TEST(SoundDelay, FindsTheSinkByItsName)
{
    EXPECT_EQ(SoundDelay::SinkIndex(Sinks, QStringLiteral("pieces-enregistrement-77")), 3);
    // Index 0 is a real sink, so "not found" has to be nullopt and not zero.
    EXPECT_EQ(SoundDelay::SinkIndex(Sinks, QStringLiteral("pieces")), 0);
    // The name asked for is only the beginning of an existing one: names must match whole.
    EXPECT_EQ(SoundDelay::SinkIndex(Sinks, QStringLiteral("pieces-enregistrement-7")), std::nullopt);
    EXPECT_EQ(SoundDelay::SinkIndex("Connexion impossible", QStringLiteral("pieces")), std::nullopt);
}

TEST(SoundDelay, TakesTheLongestDelayOfTheInputsPlayingIntoTheSink)
{
    struct Case {
        const char* what;
        QByteArray inputs;
        std::optional<qint64> delay;
    };
    // In the first case the answer is 54965, not 54965 + 4365 = 59330.
    const Case cases[] = {
        { "one input: its buffer, not what the sink holds after it", "[" + input(3, 54965.0, 4365.0) + "]", 54965 },
        { "two: the longer", "[" + input(3, 20000.0, 1000.0) + "," + input(3, 60000.0, 5000.0) + "]", 60000 },
        { "another sink's input left out", "[" + input(0, 500000.0, 9000.0) + "," + input(3, 30000.0, 2000.0) + "]", 30000 },
        { "a paused input left out", "[" + input(3, 900000.0, 0.0, true) + "," + input(3, 40000.0, 0.0) + "]", 40000 },
        { "none on the sink", "[" + input(0, 30000.0, 2000.0) + "]", std::nullopt },
        { "no inputs", "[]", std::nullopt },
        { "not an answer", "Échec : connexion refusée", std::nullopt },
        { "no buffer given", R"([{"sink":3,"sink_latency_usec":1000.0}])", std::nullopt },
    };
    // 3 is the index that the recording's sink has in the list above.
    for (const Case& c : cases)
        EXPECT_EQ(SoundDelay::InputsDelay(c.inputs, 3), c.delay) << c.what;
}

}
