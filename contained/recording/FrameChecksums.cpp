/*
 * Reads a framemd5 text line by line into counts of pictures and sound samples and a list of gaps.
 * The header lines give the time bases and the sample rate that packet lines are worked out with,
 * so they must come before the packets that need them. A malformed or unexpected packet line voids
 * the whole reading.
 */
#include "contained/recording/FrameChecksums.h"

#include <QList>

#include <cmath>

namespace contained {

namespace {
// A stream's time base from its header line "#tb 0: 1/1000".
std::optional<double> timeBase(const QByteArray& line)
{
    // A missing part reads as an empty value, whose conversion fails, so "1" or "1/0" gives no
    // time base.
    const QList<QByteArray> fraction = line.mid(line.indexOf(':') + 1).trimmed().split('/');
    bool numeratorRead = false;
    bool denominatorRead = false;
    const double numerator = fraction.value(0).toDouble(&numeratorRead);
    const double denominator = fraction.value(1).toDouble(&denominatorRead);
    if (fraction.size() != 2 || !numeratorRead || !denominatorRead || numerator <= 0 || denominator <= 0)
        return std::nullopt;
    return numerator / denominator;
}
}

std::optional<FrameChecksums> ReadFrameChecksums(const QByteArray& text, int framesPerSecond)
{
    FrameChecksums read;
    std::optional<double> pictureBase;
    std::optional<double> soundBase;
    std::optional<double> lastPicture;
    bool formatSeen = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("#format: frame checksums")) {
            formatSeen = true;
        } else if (line.startsWith("#tb 0:")) {
            pictureBase = timeBase(line);
        } else if (line.startsWith("#tb 1:")) {
            soundBase = timeBase(line);
        } else if (line.startsWith("#sample_rate 1:")) {
            read.sampleRate = line.mid(line.indexOf(':') + 1).trimmed().toInt();
        } else if (!line.startsWith('#') && !line.trimmed().isEmpty()) {
            // stream, dts, pts, duration, size, digest
            const QList<QByteArray> fields = line.split(',');
            bool ptsRead = false;
            bool durationRead = false;
            const qint64 pts = fields.value(2).trimmed().toLongLong(&ptsRead);
            const qint64 duration = fields.value(3).trimmed().toLongLong(&durationRead);
            if (fields.size() != 6 || !ptsRead || !durationRead)
                return std::nullopt;
            const QByteArray stream = fields.value(0).trimmed();
            if (stream == "1") {
                if (!soundBase || read.sampleRate <= 0)
                    return std::nullopt;
                // From time-base ticks to samples, rounded packet by packet: 21 ticks of 1/1000 at
                // 48000 Hz make 1008 samples.
                read.samples += std::llround(static_cast<double>(duration) * *soundBase * read.sampleRate);
                continue;
            }
            if (stream != "0" || !pictureBase)
                return std::nullopt;
            ++read.pictures;
            const double at = static_cast<double>(pts) * *pictureBase;
            if (lastPicture) {
                // Distance from the last picture in steps of the grid; rounding absorbs coarse
                // times, so 16 or 17 ms at 60 pictures per second is one step. At 25, pictures at
                // 0.04 and 0.16 s are three steps apart: a gap of two pictures from 0.08 s.
                const qint64 ticks = std::llround((at - *lastPicture) * framesPerSecond);
                if (ticks > 1)
                    read.gaps.append({ *lastPicture + 1.0 / framesPerSecond, ticks - 1 });
            }
            lastPicture = at;
        }
    }
    if (!formatSeen)
        return std::nullopt;
    return read;
}

}
