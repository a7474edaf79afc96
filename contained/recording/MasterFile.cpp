#include "contained/recording/MasterFile.h"

#include "contained/recording/FileUrl.h"
#include "desktop/GroupEnding.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace contained {

namespace {
// Four slices in a picture: as many threads as a small machine has, each slice with its CRC.
constexpr int Slices = 4;
constexpr int RoomCheckMs = 250;
// How long the encoder may still write once asked to stop: what it holds, the index.
constexpr int FinishWritingMs = 500;
constexpr desktop::GroupEnding AtOnce { SIGKILL, true, 5000 };

// The pictures in one format whatever the file's own (the live capture decodes to planar RGB,
// FFV1 to packed with an unused byte), and the sound as it decodes.
QStringList comparableChecksums(const QString& to)
{
    return { QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:a"),
        QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-y"), FileUrl(to) };
}

QByteArray withoutSoftware(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray kept;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (!line.startsWith("#software"))
            kept += line;
    }
    return kept;
}
}

MasterFile::MasterFile(QString live, QString master, QString checksums, QStringList tags, qint64 durationUs, QObject* parent)
    : QObject(parent)
    , m_live(std::move(live))
    , m_master(std::move(master))
    , m_checksums(std::move(checksums))
    , m_tags(std::move(tags))
    , m_durationUs(durationUs)
{
    m_encoder.setStandardInputFile(QProcess::nullDevice());
    m_encoder.setChildProcessModifier([] {
        setpgid(0, 0);
        // Made after the run, it gives way to whatever else the machine does.
        setpriority(PRIO_PROCESS, 0, 19);
        // A runner killed meanwhile takes it along: what it wrote is no archive file, and the live
        // capture stays.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    connect(&m_encoder, &QProcess::readyReadStandardOutput, this, &MasterFile::readProgress);
    connect(&m_encoder, &QProcess::readyReadStandardError, this, [this] {
        m_errors = (m_errors + m_encoder.readAllStandardError()).right(4000);
    });
    connect(&m_encoder, &QProcess::finished, this, &MasterFile::stepEnded);
    connect(&m_room, &QTimer::timeout, this, &MasterFile::checkRoom);
}

MasterFile::~MasterFile()
{
    Stop();
}

void MasterFile::Start()
{
    if (!m_comparison.isValid()) {
        fail(QStringLiteral("impossible de préparer la vérification du fichier d'archive."));
        return;
    }
    m_phase = Phase::Encoding;
    std::fprintf(stderr, "contained : fichier d'archive FFV1 dans « %s »…\n", m_master.toLocal8Bit().constData());
    run(encodingArguments());
    m_room.start(RoomCheckMs);
}

void MasterFile::Stop()
{
    if (m_phase == Phase::Waiting || m_phase == Phase::Made || m_phase == Phase::Failed)
        return;
    fail(QStringLiteral("le fichier d'archive n'a pas été fini ; l'enregistrement reste lisible dans « %1 ».").arg(m_live));
}

void MasterFile::run(const QStringList& arguments)
{
    m_progress.clear();
    m_errors.clear();
    m_toldTenths = -1;
    m_encoder.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), arguments);
    m_encoderGroup = m_encoder.waitForStarted() ? m_encoder.processId() : 0;
}

QStringList MasterFile::encodingArguments() const
{
    const int threads = std::clamp(QThread::idealThreadCount(), 1, Slices);
    return QStringList {
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-stats_period"), QStringLiteral("0.5"),
        // Every time as the live capture has it.
        QStringLiteral("-copyts"),
        QStringLiteral("-i"), FileUrl(m_live),
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:a"),
        // Each picture at its time, as captured: a gap stays a gap.
        QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
        // What archives ask of FFV1: version 3, a CRC in each slice, every picture a key frame.
        QStringLiteral("-c:v"), QStringLiteral("ffv1"), QStringLiteral("-level"), QStringLiteral("3"),
        QStringLiteral("-slices"), QString::number(Slices), QStringLiteral("-slicecrc"), QStringLiteral("1"),
        QStringLiteral("-g"), QStringLiteral("1"), QStringLiteral("-threads"), QString::number(threads),
        QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
        QStringLiteral("-c:a"), QStringLiteral("copy"),
    } + m_tags
        + QStringList { QStringLiteral("-f"), QStringLiteral("matroska"), QStringLiteral("-y"), FileUrl(partial()) };
}

QStringList MasterFile::decodingArguments(const QString& file) const
{
    // Each file decoded by itself: beside an encoder, FFmpeg works the sound's times out otherwise.
    return QStringList {
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-stats_period"), QStringLiteral("0.5"),
        QStringLiteral("-copyts"),
        QStringLiteral("-i"), FileUrl(file),
    };
}

QStringList MasterFile::liveCheckingArguments() const
{
    return decodingArguments(m_live) + comparableChecksums(m_comparison.filePath(QStringLiteral("live.framemd5")));
}

QStringList MasterFile::masterCheckingArguments() const
{
    // The framemd5 an archive makes of the file as it is (`ffmpeg -i FILE.mkv -map 0 -f framemd5`),
    // and the one compared.
    return decodingArguments(partial())
        + QStringList { QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-y"), FileUrl(m_checksums) }
        + comparableChecksums(m_comparison.filePath(QStringLiteral("master.framemd5")));
}

void MasterFile::readProgress()
{
    m_progress += m_encoder.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_progress.indexOf('\n')) >= 0) {
        const QByteArray line = m_progress.left(end).trimmed();
        m_progress.remove(0, end + 1);
        if (!line.startsWith("out_time_us=") || m_durationUs <= 0)
            continue;
        const int tenths = static_cast<int>(std::clamp(line.mid(12).toLongLong() * 10 / m_durationUs, 0LL, 10LL));
        if (tenths <= m_toldTenths)
            continue;
        m_toldTenths = tenths;
        std::fprintf(stderr, "contained : %s %d %%\n", m_phase == Phase::Encoding ? "fichier d'archive :"
                : m_phase == Phase::CheckingLive                                  ? "vérification de l'enregistrement :"
                                                                                  : "vérification du fichier d'archive :",
            tenths * 10);
    }
}

void MasterFile::stepEnded(int code, QProcess::ExitStatus status)
{
    if (m_phase == Phase::Waiting || m_phase == Phase::Made || m_phase == Phase::Failed)
        return;
    m_errors += m_encoder.readAllStandardError();
    if (status != QProcess::NormalExit || code != 0) {
        fail(QStringLiteral("FFmpeg n'a pas pu faire le fichier d'archive (%1) ; l'enregistrement reste lisible dans « %2 ».")
                 .arg(QString::fromLocal8Bit(m_errors.trimmed().split('\n').last()), m_live));
        return;
    }
    if (m_phase == Phase::Encoding) {
        m_phase = Phase::CheckingLive;
        std::fprintf(stderr, "contained : vérification de « %s » contre l'enregistrement…\n", m_master.toLocal8Bit().constData());
        run(liveCheckingArguments());
        return;
    }
    if (m_phase == Phase::CheckingLive) {
        m_phase = Phase::CheckingMaster;
        run(masterCheckingArguments());
        return;
    }
    m_room.stop();
    if (!sameDecoding()) {
        fail(QStringLiteral("le fichier d'archive ne donne pas les mêmes images et le même son que l'enregistrement ; "
                            "l'enregistrement reste lisible dans « %1 ».")
                 .arg(m_live));
        return;
    }
    if (!QFile::rename(partial(), m_master)) {
        fail(QStringLiteral("le fichier d'archive n'a pas pu être nommé « %1 » ; l'enregistrement reste lisible dans « %2 ».").arg(m_master, m_live));
        return;
    }
    m_phase = Phase::Made;
    emit Made();
}

QString MasterFile::partial() const
{
    return m_master + QStringLiteral(".part");
}

bool MasterFile::sameDecoding() const
{
    const QByteArray live = withoutSoftware(m_comparison.filePath(QStringLiteral("live.framemd5")));
    return !live.isEmpty() && live == withoutSoftware(m_comparison.filePath(QStringLiteral("master.framemd5")));
}

void MasterFile::checkRoom()
{
    const Room room = RoomOn(QFileInfo(m_master).absolutePath());
    if (room.free < 0)
        return;
    if (!m_roomForecast) {
        m_roomForecast.emplace(room.reserve, RoomCheckMs + FinishWritingMs);
        m_roomClock.start();
    }
    if (m_roomForecast->MustStop(m_roomClock.elapsed(), room.free))
        fail(QStringLiteral("le disque est presque plein : le fichier d'archive n'a pas pu être fait ; l'enregistrement reste lisible dans « %1 ».").arg(m_live));
}

void MasterFile::fail(const QString& message)
{
    if (m_phase == Phase::Failed || m_phase == Phase::Made)
        return;
    m_phase = Phase::Failed;
    m_room.stop();
    if (m_encoder.state() != QProcess::NotRunning)
        desktop::EndGroupNow(m_encoder, static_cast<pid_t>(m_encoderGroup), AtOnce);
    // Half an archive file, or one that is not proved, is no archive file.
    QFile::remove(partial());
    QFile::remove(m_checksums);
    emit Failed(message);
}

}
