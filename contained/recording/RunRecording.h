#pragma once

#include "contained/ChildGuardian.h"
#include "contained/recording/PieceSink.h"
#include "contained/recording/RoomForecast.h"
#include "contained/recording/ScreenGrabber.h"
#include "contained/recording/SoundDelay.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace contained {

struct Refusal;

// Looks, before anything is started, for what a recording to `file` (and its web copy) needs:
// FFmpeg installed, a folder that exists and may be written to, room on its disk, and no earlier
// recording of that name, which would be lost. Nothing when all is there.
std::optional<Refusal> CheckRecording(const QString& file, bool webCopy);

// A contained run recorded losslessly by FFmpeg: the nested screen at a steady rate (1024x768 at
// 30 pictures a second, a smaller screen in its middle on black) and only the piece's sound (from
// a sink of its own, still passed on to the user's output) into `<file>.mkv`, FFV1 and FLAC at
// 44100 Hz in stereo; on demand, afterwards, a light copy `<file>.webm` in VP9 and Opus. The
// pictures come timed when they were taken, the sound by the clock as it arrives, both from the
// grabber's first tick, so that they stay in step. The encoder is
// asked to end as FFmpeg ends on Ctrl+C, so that the file is complete, also when the disk fills
// up: the recording is then stopped early enough, at the pace the disk has been filling, for the
// file to end whole and the disk to keep its reserve.
class RunRecording : public QObject {
    Q_OBJECT

public:
    // `file` is the user's path, with or without the ".mkv".
    RunRecording(const QString& file, bool webCopy, QObject* parent = nullptr);
    ~RunRecording() override;

    // Sets up the sink and the encoder, then takes pictures of `display`; Recording follows once
    // the encoder has the first of them, or Failed.
    void Start(const QString& display);
    // The lossless recording's path.
    QString FileName() const { return m_base + QStringLiteral(".mkv"); }
    // The sink the piece is to play into.
    QString SinkName() const { return m_sink.Name(); }
    // Ends the recording and waits until the file is complete. Holds the event loop.
    void Finish();
    // Once finished, makes the web copy when it was asked for; WebCopyDone follows (at once when
    // there is none to make).
    void MakeWebCopy();
    // Cuts the web copy short, still complete.
    void StopWebCopy();

signals:
    void Recording();
    // The recording cannot go on: what to tell the user.
    void Failed(const QString& message);
    void WebCopyDone(bool made);

private:
    QStringList encoderArguments(int pipeRead) const;
    void readProgress();
    void encoderEnded();
    void checkRoom();
    void fail(const QString& message);

    QString m_base;
    bool m_webCopy { false };
    PieceSink m_sink;
    ScreenGrabber m_grabber;
    std::unique_ptr<SoundDelay> m_soundDelay;
    ChildGuardian m_guardian;
    QProcess m_encoder;
    QProcess m_webEncoder;
    QByteArray m_encoderErrors;
    QByteArray m_progress;
    QTimer m_firstPicture;
    QTimer m_room;
    // Whether to stop for the disk's sake, from its first look on.
    std::optional<RoomForecast> m_roomForecast;
    QElapsedTimer m_roomClock;
    // How much the encoder has recorded, as it tells.
    qint64 m_recordedUs { 0 };
    qint64 m_encoderGroup { 0 };
    bool m_recording { false };
    bool m_finishing { false };
    bool m_failed { false };
};

}
