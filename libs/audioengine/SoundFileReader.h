#pragma once

#include <cstdint>
#include <memory>

namespace audioengine {

// A sound file's decoder as the engine reads it: interleaved 16-bit frames from the file's start.
class SoundFileReader {
public:
    virtual ~SoundFileReader() = default;

    int channels() const { return m_channels; }
    int rate() const { return m_rate; }

    // Decodes up to count frames (count times channels samples) into frames; the number decoded,
    // 0 at the end of the file or where it can no longer be decoded.
    virtual long read(std::int16_t* frames, long count) = 0;
    // Back to the first frame; false when the file can no longer be read.
    virtual bool rewind() = 0;

protected:
    int m_channels = 0;
    int m_rate = 0;
};

// Opens a sound file with the decoder for its kind: MPEG audio (by its name or its first bytes)
// with libmpg123 directly, kept quiet, as libsndfile would let it print its notes on a damaged
// frame on standard error; any other kind with libsndfile. Null when the file cannot be opened
// so.
std::unique_ptr<SoundFileReader> OpenSoundFile(const char* path);

}
