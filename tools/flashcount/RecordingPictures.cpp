/*
 * Runs ffprobe to learn the picture size, then keeps an ffmpeg process open and cuts its raw
 * output into pictures of that size. The constructor does the probing and starting, and Next
 * blocks until a whole picture has arrived. Failures are kept in m_error, which also makes later
 * calls to Next return false at once.
 */
#include "RecordingPictures.h"

#include <QStringList>

namespace flashcount {

namespace {
// Far beyond any screen the pieces run on: a file claiming more is refused rather than read.
constexpr int LargestSide = 8192;
}

RecordingPictures::RecordingPictures(const QString& file)
{
    // On failure m_error is already set and the decoder stays unstarted, which the destructor
    // allows for.
    if (!probeSize(file))
        return;
    m_decoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Raw rgb24 has no headers or row padding, so the size from the probe is all that marks where
    // one picture ends and the next begins.
    m_decoder.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
            QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-vf"), QStringLiteral("fps=%1").arg(Rate),
            QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-") });
    if (!m_decoder.waitForStarted())
        m_error = QStringLiteral("FFmpeg ne démarre pas : %1").arg(m_decoder.errorString());
}

RecordingPictures::~RecordingPictures()
{
    // Still running when the caller stops before the end; the wait lets the process end before
    // m_decoder is destroyed.
    if (m_decoder.state() != QProcess::NotRunning) {
        m_decoder.kill();
        m_decoder.waitForFinished();
    }
}

bool RecordingPictures::probeSize(const QString& file)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral("ffprobe"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file });
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        m_error = QStringLiteral("« %1 » n'est pas une vidéo lisible").arg(file);
        return false;
    }
    // The expected output is like "1920,1080". A missing or non-numeric field converts to 0 and is
    // refused below.
    const QStringList size = QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split(QLatin1Char(','));
    m_width = size.value(0).toInt();
    m_height = size.value(1).toInt();
    if (size.size() != 2 || m_width <= 0 || m_height <= 0 || m_width > LargestSide || m_height > LargestSide) {
        m_error = QStringLiteral("« %1 » n'a pas d'images d'une taille lisible").arg(file);
        return false;
    }
    return true;
}

bool RecordingPictures::Next(QByteArray& picture)
{
    if (!m_error.isEmpty())
        return false;
    // Widened before multiplying, so the product is not worked out in int.
    const qsizetype size = static_cast<qsizetype>(m_width) * m_height * 3;
    picture.resize(size);
    qsizetype read = 0;
    // A pipe hands over whatever has arrived, so one picture may take many reads; a read of 0
    // bytes just leads to the wait.
    while (read < size) {
        const qint64 got = m_decoder.read(picture.data() + read, size - read);
        if (got < 0)
            return false;
        read += got;
        // The wait has no time limit. When it fails, bytes already buffered are still read before
        // the stream counts as ended.
        if (read < size && !m_decoder.waitForReadyRead(-1) && m_decoder.bytesAvailable() == 0) {
            m_decoder.waitForFinished();
            // A stream that stops partway through a picture is an error even if FFmpeg exits with
            // 0; a normal end falls between two pictures.
            if (read > 0 || m_decoder.exitStatus() != QProcess::NormalExit || m_decoder.exitCode() != 0)
                m_error = QStringLiteral("FFmpeg n'a pas pu décoder la vidéo jusqu'au bout");
            return false;
        }
    }
    return true;
}

}
