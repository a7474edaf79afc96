#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace contained {

// What a recording holds, read from its framemd5 (FFmpeg's list of each packet's time, length and
// digest, the pictures as stream 0 and the sound as stream 1).
struct FrameChecksums {
    // Pictures left out where the grid of pictures has none: from when (seconds into the
    // recording), how many.
    struct Gap {
        double at { 0 };
        qint64 pictures { 0 };
    };
    qint64 pictures { 0 };
    qint64 samples { 0 };
    // The sound's rate as the list gives it.
    int sampleRate { 0 };
    QList<Gap> gaps;
};

// Reads a framemd5 made of a recording at `framesPerSecond`; nothing when the text is no such list.
std::optional<FrameChecksums> ReadFrameChecksums(const QByteArray& text, int framesPerSecond);

}
