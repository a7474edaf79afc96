#pragma once

#include "audioengine/AudioEngine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {

class SampleRing;
class SoundFileReader;

// A sound file decoded into a stream's ring; mono files play on both channels.
class FileSource {
public:
    // Opens a file the engine can play: a readable regular file from which frames actually
    // decode. Null otherwise, with the error code in error.
    static std::unique_ptr<FileSource> open(const char* path, DWORD& error);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // The file's own sample rate.
    int rate() const { return m_rate; }

    // Starts again from the beginning; false when the file can no longer be read.
    bool rewind();

    // Decodes up to chunks pieces of DecodeChunk frames into ring, less when the ring is full or
    // the file is done; at the end of the file a looping source starts again from its beginning.
    // Returns false once no more frames will come.
    bool decodeAhead(SampleRing& ring, int chunks, const std::atomic<bool>& loop);

    // Frames decoded at once: the ring's room a decode needs.
    static constexpr std::size_t DecodeChunk = 4096;

private:
    FileSource() = default;

    std::unique_ptr<SoundFileReader> m_file;
    int m_channels = 0;
    int m_rate = 0;
    std::uint64_t m_framesSinceRewind = 0;
    std::vector<std::int16_t> m_scratch;
};

}
