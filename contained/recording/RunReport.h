#pragma once

#include "contained/recording/FrameChecksums.h"

#include <QDateTime>
#include <QSize>
#include <QString>

#include <vector>

namespace contained {

// What a recorded run leaves beside its file, for an archive: which piece, when, how it ended, the
// screen's sizes, what the file holds (from its framemd5) and the versions of what made it.
struct RunReport {
    QString piece;
    QString title;
    QDateTime started;
    QDateTime ended;
    // The runner's status, and what ended the run, in French.
    int status { 0 };
    QString ending;
    // The display the nested window was shown on, as in the file's tags.
    QString display;
    std::vector<QSize> screenSizes;
    FrameChecksums contents;
};

// The report as JSON (UTF-8), with the versions of the commands a recording runs.
QByteArray ReportJson(const RunReport& report, int framesPerSecond);

// A moment as archives write it: ISO 8601 with its offset from UTC.
QString DatedIso(const QDateTime& moment);

// The first line of each command's version: FFmpeg, the nested server, the window manager, the
// sound server's client, and the program's own.
QStringList CommandVersions();

}
