#include "audioengine/FileSource.h"

#include "audioengine/SampleFormat.h"
#include "audioengine/SampleRing.h"

#include <sndfile.h>

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace audioengine {

namespace {

bool isReadableFile(const char* path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode) && ::access(path, R_OK) == 0;
}

}

std::unique_ptr<FileSource> FileSource::open(const char* path, DWORD& error)
{
    if (!isReadableFile(path)) {
        error = SOUND_ERROR_FILE_OPEN;
        return nullptr;
    }
    error = SOUND_ERROR_FILE_FORMAT;
    SF_INFO info {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return nullptr;
    std::unique_ptr<FileSource> source(new FileSource);
    source->m_path = path;
    source->m_file = file;
    source->m_channels = info.channels;
    source->m_rate = info.samplerate;
    if (info.channels < 1 || info.samplerate < 1)
        return nullptr;
    source->m_scratch.resize(DecodeChunk * static_cast<std::size_t>(info.channels));
    // The header's frame count is only an estimate for some files: a file is sound when frames
    // can actually be decoded from it.
    if (sf_readf_short(file, source->m_scratch.data(), 1) < 1 || !source->rewind())
        return nullptr;
    error = SOUND_OK;
    return source;
}

FileSource::~FileSource()
{
    if (m_file)
        sf_close(m_file);
}

bool FileSource::rewind()
{
    m_framesSinceRewind = 0;
    if (sf_seek(m_file, 0, SEEK_SET) == 0)
        return true;
    sf_close(m_file);
    SF_INFO info {};
    m_file = sf_open(m_path.c_str(), SFM_READ, &info);
    return m_file != nullptr && info.channels == m_channels;
}

bool FileSource::decodeAhead(SampleRing& ring, int chunks, const std::atomic<bool>& loop)
{
    std::array<std::uint32_t, DecodeChunk> frames;
    while (chunks-- > 0 && ring.room() >= DecodeChunk) {
        const sf_count_t got = sf_readf_short(m_file, m_scratch.data(), DecodeChunk);
        if (got <= 0) {
            if (loop.load() && m_framesSinceRewind > 0 && rewind())
                continue;
            return false;
        }
        m_framesSinceRewind += static_cast<std::uint64_t>(got);
        for (sf_count_t i = 0; i < got; ++i) {
            const std::int16_t* in = m_scratch.data() + i * m_channels;
            frames[static_cast<std::size_t>(i)] = packFrame(in[0], m_channels > 1 ? in[1] : in[0]);
        }
        ring.push(frames.data(), static_cast<std::size_t>(got));
    }
    return true;
}

}
