#pragma once

#include "desktop/PipeGuardian.h"

#include <QString>

namespace contained {

// A sound output of the run's own on the user's sound server, so that only the piece's sound is
// recorded: a null sink the piece plays into (PULSE_SINK names it), whose monitor the recorder
// reads, passed on by a loopback to the user's own output, so that the piece is still heard. Both
// are taken off the server when the sink is closed, and by a guardian if the runner dies first.
class PieceSink {
public:
    PieceSink() = default;
    PieceSink(const PieceSink&) = delete;
    PieceSink& operator=(const PieceSink&) = delete;
    ~PieceSink();

    // Sets the sink up at 44100 Hz in stereo; false, with the reason in `error`, when the sound
    // server cannot be reached.
    bool Open(QString& error);
    void Close();
    // Wakes the sink up: an idle one may hold a new recorder back for up to two seconds.
    void Wake();

    // The sink's name, for PULSE_SINK; the source the recorder reads.
    QString Name() const { return m_name; }
    QString Monitor() const { return m_name + QStringLiteral(".monitor"); }
    // The sound server's command line tool the sink was set up with.
    QString Pactl() const { return m_pactl; }

private:
    bool load(const QStringList& arguments, int& module, QString& error);

    QString m_pactl;
    QString m_name;
    int m_sinkModule { -1 };
    int m_loopbackModule { -1 };
    desktop::PipeGuardian m_guardian;
    bool m_guarded { false };
};

}
