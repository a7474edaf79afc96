#include "contained/recording/RunRecording.h"

#include "contained/check/RunCheck.h"
#include "contained/recording/ArchiveBag.h"
#include "contained/recording/FileUrl.h"
#include "contained/recording/FrameChecksums.h"
#include "contained/recording/RunReport.h"
#include "contained/check/ExitStatus.h"
#include "desktop/GroupEnding.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace contained {

namespace {
constexpr int FrameWidth = 1024;
constexpr int FrameHeight = 768;
constexpr int FramesPerSecond = 30;
constexpr int FirstPictureMs = 20000;
// How long the encoder may take to encode what it holds and write the end of the file, once its
// inputs have ended, and again once asked to stop at once.
constexpr int FinishMs = 20000;
// As FFmpeg ends on Ctrl+C: it stops reading, then writes the index.
constexpr desktop::GroupEnding AsOnCtrlC { SIGINT, false, FinishMs };
constexpr int RoomCheckMs = 250;
// How long the encoder may still write once asked to finish: the pictures it holds, the index.
constexpr int FinishWritingMs = 500;

QString baseOf(const QString& file)
{
    const QString absolute = QFileInfo(file).absoluteFilePath();
    return absolute.endsWith(QStringLiteral(".mkv"), Qt::CaseInsensitive) ? absolute.chopped(4) : absolute;
}

QString lastLine(const QByteArray& text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last().trimmed());
}

// What a recording writes beside its archive file, named after it: kept, as the file is, from
// being replaced by the next recording.
const QStringList BesideFiles { QStringLiteral(".live.mkv"), QStringLiteral(".framemd5"), QStringLiteral(".report.json") };

// The user's display, and its screen's size, as the tags and the report name it.
QString shownOn()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QString name = qEnvironmentVariableIsSet("DISPLAY") ? qEnvironmentVariable("DISPLAY") : qEnvironmentVariable("WAYLAND_DISPLAY");
    return screen ? QStringLiteral("%1 (%2, %3x%4)").arg(name, QGuiApplication::platformName()).arg(screen->size().width()).arg(screen->size().height())
                  : name;
}
}

std::optional<Refusal> CheckRecording(const QString& file, bool webCopy, const QString& archiveFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return Refusal { StatusRecordingFailed, QStringLiteral("FFmpeg est introuvable, l'enregistrement est impossible ; "
                                                               "installez le paquet ffmpeg.") };
    if (QFileInfo(file).isDir())
        return Refusal { StatusRecordingFailed, QStringLiteral("« %1 » est un dossier : donnez le nom du fichier où enregistrer.")
                                                    .arg(QFileInfo(file).absoluteFilePath()) };
    const QString base = baseOf(file);
    // A person's recording is never lost to the next one.
    for (const QString& made : QStringList { QStringLiteral(".mkv") } + BesideFiles + (webCopy ? QStringList { QStringLiteral(".webm") } : QStringList {})) {
        if (QFileInfo(base + made).exists() && !QFileInfo(base + made).isDir())
            return Refusal { StatusRecordingFailed, QStringLiteral("« %1%2 » existe déjà et ne sera pas remplacé : choisissez un autre nom, "
                                                                   "ou supprimez d'abord l'ancien enregistrement.")
                                                        .arg(base, made) };
    }
    const QFileInfo folder(QFileInfo(base).absolutePath());
    if (!folder.isDir())
        return Refusal { StatusRecordingFailed, QStringLiteral("le dossier « %1 » où enregistrer n'existe pas.").arg(folder.filePath()) };
    if (access(QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK) != 0)
        return Refusal { StatusRecordingFailed, QStringLiteral("impossible d'écrire dans le dossier « %1 ».").arg(folder.filePath()) };
    if (QFileInfo(base + QStringLiteral(".mkv")).isDir())
        return Refusal { StatusRecordingFailed, QStringLiteral("« %1.mkv » est un dossier.").arg(base) };
    if (const Room room = RoomOn(folder.filePath()); room.free >= 0 && room.free < room.reserve)
        return Refusal { StatusRecordingFailed, QStringLiteral("le disque où est « %1 » est presque plein, l'enregistrement est impossible.").arg(folder.filePath()) };
    if (!archiveFolder.isEmpty()) {
        if (const std::optional<QString> refusal = BagFolderRefusal(archiveFolder))
            return Refusal { StatusRecordingFailed, *refusal };
    }
    return std::nullopt;
}

RunRecording::RunRecording(const QString& file, bool webCopy, const QString& archiveFolder, const catalogue::Piece& piece, QObject* parent)
    : QObject(parent)
    , m_base(baseOf(file))
    , m_webCopy(webCopy)
    , m_archiveFolder(archiveFolder.isEmpty() ? QString() : QFileInfo(archiveFolder).absoluteFilePath())
    , m_piece(piece)
    , m_grabber(QSize(FrameWidth, FrameHeight), FramesPerSecond)
{
    m_firstPicture.setSingleShot(true);
    connect(&m_firstPicture, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("FFmpeg ne reçoit pas l'image de l'écran imbriqué."));
    });
    connect(&m_room, &QTimer::timeout, this, &RunRecording::checkRoom);
}

RunRecording::~RunRecording()
{
    Finish();
    StopAfterRun();
}

void RunRecording::Start(const QString& display)
{
    QString error;
    if (!m_sink.Open(error)) {
        fail(QStringLiteral("impossible de préparer le son de la pièce sur le serveur de son : %1").arg(error));
        return;
    }
    // A sink just made sleeps in a long block until woken, and the encoder's sound would then come
    // late and by fits for a second or so, its times running ahead of its samples: woken before
    // the encoder listens, the sink hands each sample over as it plays it.
    m_sink.Wake();
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0 || !m_guardian.Start()) {
        fail(QStringLiteral("impossible de préparer l'enregistrement."));
        return;
    }
    // Room in the pipe for a whole picture (or as much as a user may have): a picture then goes
    // across in one or a few writes, instead of in dozens that each wait for the reader's turn on
    // a busy machine.
    for (int room = 4 << 20; room >= 1 << 20; room /= 2) {
        if (fcntl(pipeEnds[1], F_SETPIPE_SZ, room) >= 0)
            break;
    }
    // The grabber's clock starts first: its first tick is the origin of the encoder's times. The
    // pictures wait in the pipe and the grabber until the encoder reads them.
    if (!m_grabber.Start(display, pipeEnds[1])) {
        close(pipeEnds[0]);
        fail(QStringLiteral("impossible de lire l'écran imbriqué %1 pour l'enregistrer.").arg(display));
        return;
    }
    // The pictures come in on descriptor 3; the encoder's standard input stays its own.
    constexpr int PictureDescriptor = 3;
    const int pipeRead = pipeEnds[0];
    m_encoder.setChildProcessModifier([pipeRead] {
        setpgid(0, 0);
        dup2(pipeRead, PictureDescriptor);
    });
    m_encoder.setStandardInputFile(QProcess::nullDevice());
    connect(&m_encoder, &QProcess::readyReadStandardOutput, this, &RunRecording::readProgress);
    connect(&m_encoder, &QProcess::readyReadStandardError, this, [this] {
        m_encoderErrors = (m_encoderErrors + m_encoder.readAllStandardError()).right(4000);
    });
    connect(&m_encoder, &QProcess::finished, this, &RunRecording::encoderEnded);
    m_started = QDateTime::currentDateTime();
    m_display = QStringLiteral("écran imbriqué %1 (%2x%3), montré sur %4").arg(display).arg(FrameWidth).arg(FrameHeight).arg(shownOn());
    m_tags = tagArguments(m_display);
    m_encoder.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), encoderArguments(PictureDescriptor));
    close(pipeRead);
    if (!m_encoder.waitForStarted()) {
        m_grabber.Stop();
        fail(QStringLiteral("FFmpeg n'a pas pu être lancé : %1.").arg(m_encoder.errorString()));
        return;
    }
    m_soundDelay = std::make_unique<SoundDelay>(m_sink.Pactl(), m_sink.Name());
    // The pictures are timed later by the whole number of pictures nearest to how late the sound
    // is: the file keeps them on its grid either way.
    connect(m_soundDelay.get(), &SoundDelay::Changed, this, [this](qint64 microseconds) {
        constexpr qint64 PictureUs = 1'000'000 / FramesPerSecond;
        m_grabber.DelayPictures((microseconds + PictureUs / 2) / PictureUs * PictureUs);
    });
    m_soundDelay->Start();
    m_encoderGroup = m_encoder.processId();
    m_guardian.WatchGroup(static_cast<pid_t>(m_encoderGroup));
    m_firstPicture.start(FirstPictureMs);
    m_room.start(RoomCheckMs);
}

QStringList RunRecording::encoderArguments(int pictureDescriptor) const
{
    // The sound keeps the clock's time of its arrival (-copyts), brought back to the pictures'
    // origin: the grabber's first tick.
    const QString origin = QString::number(static_cast<double>(m_grabber.StartedAt()) / 1e6, 'f', 6);
    return QStringList {
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
        QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-stats_period"), QStringLiteral("0.2"),
        // Each input is read on a thread of its own while the encoder works. The pictures come
        // with their times from the grabber's first tick; a few may wait for the encoder.
        QStringLiteral("-thread_queue_size"), QStringLiteral("8"),
        QStringLiteral("-f"), QStringLiteral("matroska"),
        QStringLiteral("-i"), QStringLiteral("pipe:%1").arg(pictureDescriptor),
        QStringLiteral("-thread_queue_size"), QStringLiteral("1024"),
        QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("-sample_rate"), QStringLiteral("44100"),
        QStringLiteral("-channels"), QStringLiteral("2"), QStringLiteral("-fragment_size"), QStringLiteral("1764"),
        QStringLiteral("-i"), m_sink.Monitor(),
        QStringLiteral("-copyts"),
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        // The sound keeps the times the sound server gives it, as it plays into the sink, which
        // is awake before the encoder listens: where none came for a while (a busy machine),
        // silence fills the gap so that what follows stays at its time, instead of moving up by
        // the samples missing; times that wander by less than 50 ms leave the samples one after
        // another, without a break or an overlap.
        QStringLiteral("-filter:a"), QStringLiteral("asetpts=PTS-%1/TB,aresample=async=1:min_hard_comp=0.05").arg(origin),
        // Each picture on the grid of 30 a second, at the tick it was taken on: a tick the grabber
        // left out (a busy machine) is a gap, not a copy that the encoder would work on too.
        QStringLiteral("-fps_mode"), QStringLiteral("vfr"), QStringLiteral("-r"), QString::number(FramesPerSecond),
        // Lossless H.264 in RGB keeps every pixel as it is, at a few milliseconds a picture (FFV1
        // takes several times that): the archive file is made from it once the run is over.
        QStringLiteral("-c:v"), QStringLiteral("libx264rgb"), QStringLiteral("-qp"), QStringLiteral("0"),
        QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("bgr0"),
        // Two threads: one would fall behind on a busy machine, and the encoder's own choice (one
        // and a half a core) spends more on handing pictures round than it saves.
        QStringLiteral("-threads"), QStringLiteral("2"),
        QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-shortest"),
    } + m_tags + QStringList {
        QStringLiteral("-f"), QStringLiteral("matroska"), QStringLiteral("-y"), FileUrl(LiveFileName()),
    };
}

QStringList RunRecording::tagArguments(const QString& display) const
{
    return {
        QStringLiteral("-metadata"), QStringLiteral("title=") + m_piece.title,
        QStringLiteral("-metadata"), QStringLiteral("DATE_RECORDED=") + DatedIso(m_started),
        QStringLiteral("-metadata"), QStringLiteral("RECORDED_WITH=contained (pièces audiovisuelles %1)").arg(QStringLiteral(PIECES_VERSION)),
        QStringLiteral("-metadata"), QStringLiteral("DISPLAY=") + display,
    };
}

void RunRecording::readProgress()
{
    m_progress += m_encoder.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_progress.indexOf('\n')) >= 0) {
        const QByteArray line = m_progress.left(end).trimmed();
        m_progress.remove(0, end + 1);
        if (line.startsWith("out_time_us="))
            m_recordedUs = std::max(m_recordedUs, line.mid(12).toLongLong());
        if (!m_recording && line.startsWith("frame=") && line.mid(6).toLongLong() > 0) {
            m_recording = true;
            m_firstPicture.stop();
            emit Recording();
        }
    }
}

void RunRecording::encoderEnded()
{
    if (m_finishing || m_failed)
        return;
    m_encoderErrors += m_encoder.readAllStandardError();
    if (m_encoderErrors.contains("No space left on device")) {
        fail(QStringLiteral("le disque est plein : l'enregistrement s'est arrêté ; ce qui a été enregistré est dans « %1 ».").arg(LiveFileName()));
        return;
    }
    fail(QStringLiteral("FFmpeg s'est arrêté pendant l'enregistrement : %1").arg(lastLine(m_encoderErrors)));
}

void RunRecording::checkRoom()
{
    const Room room = RoomOn(QFileInfo(m_base).absolutePath());
    if (room.free < 0)
        return;
    if (!m_roomForecast) {
        m_roomForecast.emplace(room.reserve, RoomCheckMs + FinishWritingMs);
        m_roomClock.start();
    }
    if (!m_roomForecast->MustStop(m_roomClock.elapsed(), room.free))
        return;
    Finish();
    fail(QStringLiteral("le disque est presque plein : l'enregistrement s'est arrêté au bout de %1 s ; ce qui a été "
                        "enregistré reste lisible dans « %2 ».")
             .arg(QString::number(static_cast<double>(m_recordedUs) / 1e6, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')), LiveFileName()));
}

void RunRecording::Finish()
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_ended = QDateTime::currentDateTime();
    m_firstPicture.stop();
    m_room.stop();
    if (m_soundDelay)
        m_soundDelay->Stop();
    // The pictures end, as a file does: the encoder encodes what it still holds, the sound up to
    // the last picture (-shortest), writes the index and ends by itself.
    m_grabber.Stop();
    if (m_encoder.state() != QProcess::NotRunning && !m_encoder.waitForFinished(FinishMs)
        && !desktop::EndGroupNow(m_encoder, static_cast<pid_t>(m_encoderGroup), AsOnCtrlC))
        fail(QStringLiteral("FFmpeg ne s'arrêtait pas ; la fin de « %1 » peut manquer.").arg(LiveFileName()));
    m_sink.Close();
    m_guardian.StandDown();
    m_encoderErrors += m_encoder.readAllStandardError();
    if (m_encoderErrors.contains("No space left on device"))
        fail(QStringLiteral("le disque est plein : « %1 » peut être incomplet.").arg(LiveFileName()));
}

void RunRecording::Complete(int status, const QString& ending)
{
    if (m_failed || !QFileInfo(LiveFileName()).isFile()) {
        emit Completed(false);
        return;
    }
    m_master = std::make_unique<MasterFile>(LiveFileName(), FileName(), m_base + QStringLiteral(".framemd5"), m_tags, m_recordedUs);
    connect(m_master.get(), &MasterFile::Made, this, [this, status, ending] { masterMade(status, ending); });
    connect(m_master.get(), &MasterFile::Failed, this, [this](const QString& message) {
        fail(message);
        emit Completed(false);
    });
    m_master->Start();
}

void RunRecording::masterMade(int status, const QString& ending)
{
    QFile::remove(LiveFileName());
    const QString checksums = m_base + QStringLiteral(".framemd5");
    const QString report = m_base + QStringLiteral(".report.json");
    QFile checksumFile(checksums);
    const std::optional<FrameChecksums> contents = checksumFile.open(QIODevice::ReadOnly)
        ? ReadFrameChecksums(checksumFile.readAll(), FramesPerSecond) : std::nullopt;
    QSaveFile reportFile(report);
    const RunReport facts { m_piece.name, m_piece.title, m_started, m_ended, status, ending, m_display, m_grabber.ScreenSizes(), contents.value_or(FrameChecksums {}) };
    if (!contents || !reportFile.open(QIODevice::WriteOnly) || reportFile.write(ReportJson(facts, FramesPerSecond)) < 0 || !reportFile.commit()) {
        fail(QStringLiteral("le rapport « %1 » n'a pas pu être écrit.").arg(report));
        emit Completed(false);
        return;
    }
    std::fprintf(stderr, "contained : enregistré dans « %s ».\n", FileName().toLocal8Bit().constData());
    std::fprintf(stderr, "contained : à côté, ses sommes de contrôle image par image « %s » et le rapport de l'enregistrement « %s ».\n",
        checksums.toLocal8Bit().constData(), report.toLocal8Bit().constData());
    if (!m_archiveFolder.isEmpty()) {
        if (const std::optional<QString> refusal = PackBag(m_archiveFolder, { FileName(), checksums, report }, m_piece.title)) {
            fail(*refusal);
            emit Completed(false);
            return;
        }
        std::fprintf(stderr, "contained : archive BagIt dans « %s ».\n", m_archiveFolder.toLocal8Bit().constData());
    }
    makeWebCopy();
}

void RunRecording::makeWebCopy()
{
    if (!m_webCopy) {
        emit Completed(true);
        return;
    }
    std::fprintf(stderr, "contained : copie pour le web dans « %s.webm »…\n", m_base.toLocal8Bit().constData());
    m_webEncoder.setStandardInputFile(QProcess::nullDevice());
    m_webEncoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_webEncoder.setStandardOutputFile(QProcess::nullDevice());
    m_webEncoder.setChildProcessModifier([] { setpgid(0, 0); });
    connect(&m_webEncoder, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const bool made = status == QProcess::NormalExit && code == 0;
        if (!made)
            std::fprintf(stderr, "contained : la copie pour le web n'a pas pu être faite entièrement.\n");
        // The archive file is made, whatever became of its light copy.
        emit Completed(true);
    });
    m_webEncoder.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
            QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-i"), FileUrl(m_base + QStringLiteral(".mkv")),
            QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-b:v"), QStringLiteral("0"),
            // The encoder's quickest settings: about half the work of its "good" ones, for a
            // slightly larger file, so that the copy does not keep the user waiting long.
            QStringLiteral("-crf"), QStringLiteral("32"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
            QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-row-mt"), QStringLiteral("1"),
            QStringLiteral("-tile-columns"), QStringLiteral("2"), QStringLiteral("-threads"), QStringLiteral("2"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-filter:a"), QStringLiteral("asetpts=N/SR/TB+STARTPTS"),
            QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-b:a"), QStringLiteral("128k"),
            QStringLiteral("-f"), QStringLiteral("webm"), QStringLiteral("-y"), FileUrl(m_base + QStringLiteral(".webm")) });
}

void RunRecording::StopAfterRun()
{
    if (m_master)
        m_master->Stop();
    if (m_webEncoder.state() != QProcess::NotRunning)
        desktop::EndGroupNow(m_webEncoder, static_cast<pid_t>(m_webEncoder.processId()), AsOnCtrlC);
}

void RunRecording::fail(const QString& message)
{
    if (m_failed)
        return;
    m_failed = true;
    emit Failed(message);
}

}
