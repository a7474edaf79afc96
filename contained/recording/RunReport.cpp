/*
 * Turns the facts of a recorded run into an indented JSON document, asking the installed tools for
 * their versions on the way. ReportJson copies the fields it is given, makes arrays of the sizes
 * and gaps, and takes its dates from DatedIso and its versions from CommandVersions, which runs
 * one command after another through firstLine. Nothing is kept between calls, so the versions are
 * those found as the report is made, and the caller waits meanwhile.
 */
#include "contained/recording/RunReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace contained {

namespace {
// Allowed for each command, not for all together: four that hang hold the caller for about 20
// seconds.
constexpr int VersionWaitMs = 5000;

// What `program arguments` says first, on its output or its errors; nothing when it cannot run.
QString firstLine(const QString& program, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A command that reads its input meets the end of it at once, instead of waiting until the
    // time is up.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForFinished(VersionWaitMs)) {
        process.kill();
        // Lets the killed process end before its QProcess is destroyed.
        process.waitForFinished();
        return QString();
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            return QString::fromLocal8Bit(line.trimmed());
    }
    return QString();
}
}

QString DatedIso(const QDateTime& moment)
{
    // Qt writes no offset for a plain local time, so the moment is first given its own: 14:00 at
    // 7200 seconds from UTC becomes 14:00:00+02:00.
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}

QStringList CommandVersions()
{
    QStringList versions { QStringLiteral("contained (pièces audiovisuelles) %1").arg(QStringLiteral(PIECES_VERSION)) };
    const QList<QPair<QString, QStringList>> commands {
        { QStringLiteral("ffmpeg"), { QStringLiteral("-version") } },
        // The nested server tells no version of its own: its package does.
        { QStringLiteral("dpkg-query"), { QStringLiteral("--show"), QStringLiteral("--showformat=Xephyr ${Version}"), QStringLiteral("xserver-xephyr") } },
        { QStringLiteral("openbox"), { QStringLiteral("--version") } },
        { QStringLiteral("pactl"), { QStringLiteral("--version") } },
    };
    for (const auto& [program, arguments] : commands) {
        const QString line = firstLine(program, arguments);
        // A command that gave nothing still has its entry, so the list keeps its length and order.
        versions.append(line.isEmpty() ? QStringLiteral("%1 : introuvable").arg(program) : line);
    }
    return versions;
}

QByteArray ReportJson(const RunReport& report, int framesPerSecond)
{
    QJsonArray sizes;
    for (const QSize& size : report.screenSizes)
        sizes.append(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    QJsonArray gaps;
    for (const FrameChecksums::Gap& gap : report.contents.gaps)
        gaps.append(QJsonObject { { QStringLiteral("at_seconds"), gap.at }, { QStringLiteral("pictures"), gap.pictures } });
    // QJsonObject sorts its keys, so the order here is not the order in the file.
    const QJsonObject root {
        { QStringLiteral("piece"), report.piece },
        { QStringLiteral("title"), report.title },
        { QStringLiteral("started"), DatedIso(report.started) },
        { QStringLiteral("ended"), DatedIso(report.ended) },
        { QStringLiteral("ending"), QJsonObject { { QStringLiteral("status"), report.status }, { QStringLiteral("how"), report.ending } } },
        { QStringLiteral("display"), report.display },
        { QStringLiteral("screen_sizes"), sizes },
        { QStringLiteral("pictures_per_second"), framesPerSecond },
        { QStringLiteral("pictures"), report.contents.pictures },
        { QStringLiteral("sample_rate"), report.contents.sampleRate },
        { QStringLiteral("samples"), report.contents.samples },
        { QStringLiteral("gaps"), gaps },
        { QStringLiteral("versions"), QJsonArray::fromStringList(CommandVersions()) },
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}
