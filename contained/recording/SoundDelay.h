#pragma once

#include <QObject>
#include <QProcess>
#include <QTimer>

#include <deque>
#include <optional>

namespace contained {

// How late the piece's sound reaches the run's sink after the piece hands it over: what the sound
// server holds of the piece's stream before the sink takes it. The sound is recorded as it comes
// out of the sink (the sink's own latency is what it holds after its monitor has seen it); a
// picture is taken as it is drawn. Asked of the server once a second, while the piece plays; told
// on as the middle of the last few answers moves.
class SoundDelay : public QObject {
    Q_OBJECT
public:
    SoundDelay(QString pactl, QString sinkName, QObject* parent = nullptr);

    void Start();
    void Stop();

    // The server's list of sinks (pactl's JSON): the index of the one named so.
    static std::optional<int> SinkIndex(const QByteArray& sinks, const QString& name);
    // The server's list of sink inputs (pactl's JSON): the longest buffer of those playing into
    // the sink of that index, in microseconds; none when none plays there.
    static std::optional<qint64> InputsDelay(const QByteArray& inputs, int sinkIndex);

signals:
    void Changed(qint64 microseconds);

private:
    void ask();
    void answered();

    QString m_pactlProgram;
    QString m_sinkName;
    QProcess m_pactl;
    QTimer m_asking;
    std::optional<int> m_sinkIndex;
    std::deque<qint64> m_recent;
    qint64 m_told { 0 };
};

}
