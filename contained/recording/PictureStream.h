#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>

namespace contained {

// The pictures as a live Matroska stream of raw frames (32 bits a pixel: blue, green, red,
// unused), each with the time it was taken: the encoder reads the time with the picture, so a
// picture that waited in the pipe is still timed when it was taken, and a tick without a picture
// is a gap. Its length is left open; each picture is a cluster of its own.
class PictureStream {
public:
    explicit PictureStream(QSize frameSize);

    // What comes before the first picture.
    QByteArray Header() const;
    // What comes before a picture's bytes: taken `microseconds` after the stream's start.
    QByteArray PictureHeader(std::uint64_t microseconds) const;

private:
    std::uint64_t frameBytes() const;

    QSize m_frameSize;
};

}
