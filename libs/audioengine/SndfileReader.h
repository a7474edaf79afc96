#pragma once

#include "audioengine/SoundFileReader.h"

#include <string>

struct sf_private_tag;

namespace audioengine {

// A sound file libsndfile decodes (WAV, FLAC, Ogg…).
class SndfileReader : public SoundFileReader {
public:
    // Null when libsndfile cannot open the file.
    static std::unique_ptr<SndfileReader> open(const char* path);
    ~SndfileReader() override;
    SndfileReader(const SndfileReader&) = delete;
    SndfileReader& operator=(const SndfileReader&) = delete;

    long read(std::int16_t* frames, long count) override;
    bool rewind() override;

private:
    SndfileReader() = default;

    std::string m_path;
    sf_private_tag* m_file = nullptr;
};

}
