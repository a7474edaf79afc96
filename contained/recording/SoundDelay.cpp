/*
 * Runs pactl on a timer and turns its JSON answers into a steadied delay. Each process that ends
 * calls answered, which looks for the sink's index until it is found, and from then on reads the
 * delay of the streams playing into it. The last few delays are kept, and Changed carries their
 * median once it has moved enough.
 */
#include "contained/recording/SoundDelay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace contained {

namespace {
constexpr int AskMs = 1000;
// Answers the middle is taken of: one answer catches the server's buffer anywhere between two
// writes of the piece.
constexpr std::size_t Kept = 5;
// A move smaller than this is not told on: each one shifts the pictures' times.
constexpr qint64 SmallestMoveUs = 5000;
}

SoundDelay::SoundDelay(QString pactl, QString sinkName, QObject* parent)
    : QObject(parent)
    , m_pactlProgram(std::move(pactl))
    , m_sinkName(std::move(sinkName))
{
    m_asking.setInterval(AskMs);
    connect(&m_asking, &QTimer::timeout, this, &SoundDelay::ask);
    connect(&m_pactl, &QProcess::finished, this, &SoundDelay::answered);
}

void SoundDelay::Start()
{
    ask();
    m_asking.start();
}

void SoundDelay::Stop()
{
    m_asking.stop();
    if (m_pactl.state() != QProcess::NotRunning) {
        m_pactl.kill();
        m_pactl.waitForFinished();
    }
}

std::optional<int> SoundDelay::SinkIndex(const QByteArray& sinks, const QString& name)
{
    for (const QJsonValue sink : QJsonDocument::fromJson(sinks).array()) {
        const QJsonObject fields = sink.toObject();
        // The type is checked because toInt gives 0 for a missing index, which could pass for a
        // real sink.
        if (fields.value(QStringLiteral("name")).toString() == name && fields.value(QStringLiteral("index")).isDouble())
            return fields.value(QStringLiteral("index")).toInt();
    }
    return std::nullopt;
}

std::optional<qint64> SoundDelay::InputsDelay(const QByteArray& inputs, int sinkIndex)
{
    std::optional<qint64> longest;
    for (const QJsonValue input : QJsonDocument::fromJson(inputs).array()) {
        const QJsonObject fields = input.toObject();
        const QJsonValue sink = fields.value(QStringLiteral("sink"));
        if (!sink.isDouble() || sink.toInt() != sinkIndex || fields.value(QStringLiteral("corked")).toBool())
            continue;
        // A missing latency becomes -1 and is skipped, not counted as no delay.
        const double buffer = fields.value(QStringLiteral("buffer_latency_usec")).toDouble(-1);
        if (buffer < 0)
            continue;
        // Inputs of 20000 and 45000 give 45000. With no match the result stays empty, which
        // answered tells apart from a delay of 0.
        longest = std::max(longest.value_or(0), static_cast<qint64>(buffer));
    }
    return longest;
}

void SoundDelay::ask()
{
    // One process at a time: a tick that finds the last one still running is skipped.
    if (m_pactl.state() != QProcess::NotRunning)
        return;
    m_pactl.start(m_pactlProgram,
        m_sinkIndex ? QStringList { QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sink-inputs") }
                    : QStringList { QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sinks"), QStringLiteral("short") });
}

void SoundDelay::answered()
{
    const QByteArray answer = m_pactl.readAllStandardOutput();
    if (!m_sinkIndex) {
        m_sinkIndex = SinkIndex(answer, m_sinkName);
        // The process has ended by now, so the delay can be asked for at once instead of at the
        // next tick.
        if (m_sinkIndex)
            ask();
        return;
    }
    const std::optional<qint64> delay = InputsDelay(answer, *m_sinkIndex);
    if (!delay)
        return;
    m_recent.push_back(*delay);
    if (m_recent.size() > Kept)
        m_recent.pop_front();
    std::vector<qint64> sorted(m_recent.begin(), m_recent.end());
    // Puts only the middle element in place. An even count gives the upper of the two: 10000 and
    // 20000 give 20000.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const qint64 middle = sorted[sorted.size() / 2];
    // Compared with the last value told, not the last median, so slow drift adds up: after 20000,
    // 23000 stays silent and 25000 is told.
    if (std::llabs(middle - m_told) < SmallestMoveUs)
        return;
    m_told = middle;
    emit Changed(middle);
}

}
