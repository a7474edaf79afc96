#pragma once

#include "audioengine/SoundFileReader.h"

struct mpg123_handle_struct;

namespace audioengine {

// An MPEG audio file (MP3) decoded by libmpg123, told to be quiet: a damaged frame ends what can
// be read, and nothing is printed.
class MpegReader : public SoundFileReader {
public:
    // Null when the file holds no MPEG audio stream that decodes.
    static std::unique_ptr<MpegReader> open(const char* path);
    ~MpegReader() override;
    MpegReader(const MpegReader&) = delete;
    MpegReader& operator=(const MpegReader&) = delete;

    long read(std::int16_t* frames, long count) override;
    bool rewind() override;

    // Whether a file is to be read as MPEG audio: named so, or starting as such a file does (an
    // ID3 tag or a frame's sync bits).
    static bool IsMpeg(const char* path);

private:
    MpegReader() = default;

    mpg123_handle_struct* m_handle = nullptr;
};

}
