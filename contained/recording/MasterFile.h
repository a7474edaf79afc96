#pragma once

#include "contained/recording/RoomForecast.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace contained {

// The recording's archive file, made once the run is over from its live capture: FFV1 version 3
// with a CRC in each slice and every picture a key frame, the sound as it was captured, with the
// given tags; then decoded again and proved to give, picture for picture and sound packet for
// sound packet, what the live capture gives, and its framemd5 written beside it. It runs at the
// lowest priority, on as many threads as its slices can use, and tells its progress on standard
// error. On a disk about to fill up it stops, early enough for the disk to keep its reserve.
class MasterFile : public QObject {
    Q_OBJECT

public:
    // `tags` are FFmpeg's "-metadata" arguments; `durationUs` is how long the live capture is, for
    // the progress.
    MasterFile(QString live, QString master, QString checksums, QStringList tags, qint64 durationUs, QObject* parent = nullptr);
    ~MasterFile() override;

    void Start();
    // Cuts it short: what was written of the archive file goes, the live capture stays.
    void Stop();

signals:
    // The archive file and its framemd5 are whole and proved.
    void Made();
    // What to tell the user; the live capture is kept.
    void Failed(const QString& message);

private:
    enum class Phase { Waiting, Encoding, CheckingLive, CheckingMaster, Made, Failed };

    void run(const QStringList& arguments);
    QStringList encodingArguments() const;
    QStringList decodingArguments(const QString& file) const;
    QStringList liveCheckingArguments() const;
    QStringList masterCheckingArguments() const;
    void readProgress();
    void stepEnded(int code, QProcess::ExitStatus status);
    // Where the archive file is written until it is proved.
    QString partial() const;
    bool sameDecoding() const;
    void checkRoom();
    void fail(const QString& message);

    QString m_live;
    QString m_master;
    QString m_checksums;
    QStringList m_tags;
    qint64 m_durationUs { 0 };
    // The framemd5s of the live capture and of the archive file in one picture format, compared.
    QTemporaryDir m_comparison;
    QProcess m_encoder;
    qint64 m_encoderGroup { 0 };
    QByteArray m_progress;
    QByteArray m_errors;
    int m_toldTenths { -1 };
    QTimer m_room;
    std::optional<RoomForecast> m_roomForecast;
    QElapsedTimer m_roomClock;
    Phase m_phase { Phase::Waiting };
};

}
