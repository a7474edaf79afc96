/*
 * Accepts a path once a frame has been decoded from it, then feeds the file to a SampleRing as
 * packed stereo frames. Reading moves the file forward chunk by chunk, and m_framesSinceRewind
 * records whether anything came since the last start.
 */
#include "audioengine/FileSource.h"

#include "audioengine/SampleFormat.h"
#include "audioengine/SampleRing.h"
#include "audioengine/SoundFileReader.h"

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
    // Set ahead of the checks below, which return null with this code.
    error = SOUND_ERROR_FILE_FORMAT;
    std::unique_ptr<SoundFileReader> reader = OpenSoundFile(path);
    if (!reader || reader->channels() < 1 || reader->rate() < 1)
        return nullptr;
    std::unique_ptr<FileSource> source(new FileSource);
    source->m_channels = reader->channels();
    source->m_rate = reader->rate();
    source->m_file = std::move(reader);
    source->m_scratch.resize(DecodeChunk * static_cast<std::size_t>(source->m_channels));
    // The header's frame count is only an estimate for some files: a file is sound when frames
    // can actually be decoded from it.
    if (source->m_file->read(source->m_scratch.data(), 1) < 1 || !source->rewind())
        return nullptr;
    error = SOUND_OK;
    return source;
}

FileSource::~FileSource() = default;

bool FileSource::rewind()
{
    m_framesSinceRewind = 0;
    return m_file->rewind();
}

bool FileSource::decodeAhead(SampleRing& ring, int chunks, const std::atomic<bool>& loop)
{
    std::array<std::uint32_t, DecodeChunk> frames;
    // A read may give a whole chunk, so with room for only 4000 frames nothing is read and the
    // result is still true.
    while (chunks-- > 0 && ring.room() >= DecodeChunk) {
        const long got = m_file->read(m_scratch.data(), DecodeChunk);
        if (got <= 0) {
            // If nothing was decoded since the last rewind, the source counts as done even when
            // looping, rather than rewinding again without result.
            if (loop.load() && m_framesSinceRewind > 0 && rewind())
                continue;
            return false;
        }
        m_framesSinceRewind += static_cast<std::uint64_t>(got);
        for (long i = 0; i < got; ++i) {
            // Samples are interleaved; with more than two channels only the first two are heard.
            const std::int16_t* in = m_scratch.data() + i * m_channels;
            frames[static_cast<std::size_t>(i)] = packFrame(in[0], m_channels > 1 ? in[1] : in[0]);
        }
        ring.push(frames.data(), static_cast<std::size_t>(got));
    }
    return true;
}

}
