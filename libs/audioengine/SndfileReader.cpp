/*
 * Decodes a file through libsndfile into interleaved 16-bit frames, keeping its path so that
 * rewind can fall back on opening it again.
 */
#include "audioengine/SndfileReader.h"

#include <sndfile.h>

#include <cstdio>

namespace audioengine {

std::unique_ptr<SndfileReader> SndfileReader::open(const char* path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return nullptr;
    std::unique_ptr<SndfileReader> reader(new SndfileReader);
    reader->m_path = path;
    reader->m_file = file;
    reader->m_channels = info.channels;
    reader->m_rate = info.samplerate;
    return reader;
}

SndfileReader::~SndfileReader()
{
    if (m_file)
        sf_close(m_file);
}

long SndfileReader::read(std::int16_t* frames, long count)
{
    // When rewind fails to reopen the file, no handle is left, and reads report the end.
    if (!m_file)
        return 0;
    const sf_count_t got = sf_readf_short(m_file, frames, count);
    return got > 0 ? static_cast<long>(got) : 0;
}

bool SndfileReader::rewind()
{
    if (sf_seek(m_file, 0, SEEK_SET) == 0)
        return true;
    // Some files cannot seek back: opened again, they start from the beginning.
    sf_close(m_file);
    SF_INFO info {};
    m_file = sf_open(m_path.c_str(), SFM_READ, &info);
    // The file at the path may have changed: another channel count would no longer match what
    // channels() reports.
    return m_file != nullptr && info.channels == m_channels;
}

}
