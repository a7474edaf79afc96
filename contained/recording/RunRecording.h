#pragma once

#include "catalogue/Catalogue.h"
#include "contained/ChildGuardian.h"
#include "contained/recording/MasterFile.h"
#include "contained/recording/PieceSink.h"
#include "contained/recording/RoomForecast.h"
#include "contained/recording/ScreenGrabber.h"
#include "contained/recording/SoundDelay.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace contained {

struct Refusal;

// Looks, before anything is started, for what a recording to `file` (its web copy, its archive bag
// in `archiveFolder` when one is given) needs: FFmpeg installed, a folder that exists and may be
// written to, room on its disk, no earlier recording of that name, which would be lost, and a new
// or empty folder for the bag. Nothing when all is there.
std::optional<Refusal> CheckRecording(const QString& file, bool webCopy, const QString& archiveFolder);

// A contained run recorded losslessly by FFmpeg: the nested screen at a steady rate (1024x768 at
// 30 pictures a second, a smaller screen in its middle on black) and only the piece's sound (from
// a sink of its own, still passed on to the user's output), captured live into `<file>.live.mkv`
// in lossless H.264 in RGB, which a small machine affords, and FLAC at 44100 Hz in stereo. Once
// the run is over, the archive file `<file>.mkv` is made from it (MasterFile: FFV1 and the same
// FLAC, proved to decode to the same), with its framemd5 `<file>.framemd5` and the run's report
// `<file>.report.json` beside it; the live capture then goes. On demand, then, a bag of the three
// for an archive, and a light copy `<file>.webm` in VP9 and Opus. The pictures come timed when
// they were taken, the sound by the clock as it arrives, both from the grabber's first tick, so
// that they stay in step. The encoder is asked to end as FFmpeg ends on Ctrl+C, so that the file
// is complete, also when the disk fills up: the recording is then stopped early enough, at the
// pace the disk has been filling, for the file to end whole and the disk to keep its reserve.
class RunRecording : public QObject {
    Q_OBJECT

public:
    // `file` is the user's path, with or without the ".mkv"; `archiveFolder`, when not empty, the
    // bag's.
    RunRecording(const QString& file, bool webCopy, const QString& archiveFolder, const catalogue::Piece& piece, QObject* parent = nullptr);
    ~RunRecording() override;

    // Sets up the sink and the encoder, then takes pictures of `display`; Recording follows once
    // the encoder has the first of them, or Failed.
    void Start(const QString& display);
    // The archive file's path, and the live capture's.
    QString FileName() const { return m_base + QStringLiteral(".mkv"); }
    QString LiveFileName() const { return m_base + QStringLiteral(".live.mkv"); }
    // The sink the piece is to play into.
    QString SinkName() const { return m_sink.Name(); }
    // Ends the recording and waits until the file is complete. Holds the event loop.
    void Finish();
    // Once finished, makes the archive file and what goes beside it, the bag and the web copy
    // when they were asked for; Completed follows. `status` is the run's, `ending` what ended it.
    void Complete(int status, const QString& ending);
    // Cuts short what is made after the run: the web copy, still complete, or the archive file,
    // which then goes (the live capture stays).
    void StopAfterRun();

signals:
    void Recording();
    // The recording cannot go on, or its archive file cannot be made: what to tell the user.
    void Failed(const QString& message);
    // All is done: whether the archive file was made.
    void Completed(bool made);

private:
    QStringList encoderArguments(int pipeRead) const;
    QStringList tagArguments(const QString& display) const;
    void masterMade(int status, const QString& ending);
    void makeWebCopy();
    void readProgress();
    void encoderEnded();
    void checkRoom();
    void fail(const QString& message);

    QString m_base;
    bool m_webCopy { false };
    QString m_archiveFolder;
    const catalogue::Piece& m_piece;
    QDateTime m_started;
    QDateTime m_ended;
    QString m_display;
    QStringList m_tags;
    std::unique_ptr<MasterFile> m_master;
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
