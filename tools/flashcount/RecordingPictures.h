#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace flashcount {

// A recording's pictures, decoded by FFmpeg to 8-bit RGB and read one by one from its pipe, at
// `Rate` a second whatever the file's own timing (a gap in it is the picture before, held, as a
// player shows it).
class RecordingPictures {
public:
    static constexpr int Rate = 30;

    // Opens `file`; Error() says why when it cannot be read.
    explicit RecordingPictures(const QString& file);
    ~RecordingPictures();

    // The next picture, width * height * 3 bytes; false at the end of the file or on an error.
    bool Next(QByteArray& picture);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Why the file could not be read, in French; empty when it could.
    QString Error() const { return m_error; }

private:
    bool probeSize(const QString& file);

    QProcess m_decoder;
    int m_width { 0 };
    int m_height { 0 };
    QString m_error;
};

}
