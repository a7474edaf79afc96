/*
 * Recognises MPEG audio by name or first bytes and reads it through libmpg123 as interleaved
 * 16-bit samples. The output formats are set before the file is opened, and read relies on the
 * channel count found then to turn bytes into frames.
 */
#include "audioengine/MpegReader.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <string>

namespace audioengine {

namespace {

bool hasMpegName(const std::string& path)
{
    // The last dot must belong to the file name: in "a.mp3/take" a slash follows it, so there is
    // no extension.
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    std::string extension = path.substr(dot + 1);
    // The unsigned char parameter matters, as tolower is undefined for negative values other than
    // EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "mp3" || extension == "mp2" || extension == "mp1";
}

bool startsAsMpeg(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::array<unsigned char, 3> head {};
    const std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::fclose(file);
    const bool tagged = got == 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3';
    // A frame header starts with eleven set bits: 0xFF, then 0xFB passes as its top three bits are
    // set, while 0x1B does not.
    const bool synced = got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0;
    return tagged || synced;
}

}

bool MpegReader::IsMpeg(const char* path)
{
    return hasMpegName(path) || startsAsMpeg(path);
}

std::unique_ptr<MpegReader> MpegReader::open(const char* path)
{
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle)
        return nullptr;
    std::unique_ptr<MpegReader> reader(new MpegReader);
    // From here the reader owns the handle, so the early return below frees it too.
    reader->m_handle = handle;
    // As libsndfile sets its decoder, but quiet, and in 16 bits at the file's own rate.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_NO_FRANKENSTEIN, 0.0);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    mpg123_param(handle, MPG123_RVA, MPG123_RVA_OFF, 0.0);
    // Clears the accepted formats, leaving just those the loop adds.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_open(handle, path) != MPG123_OK || mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK
        || encoding != MPG123_ENC_SIGNED_16 || channels < 1)
        return nullptr;
    reader->m_rate = static_cast<int>(rate);
    reader->m_channels = channels;
    return reader;
}

MpegReader::~MpegReader()
{
    mpg123_delete(m_handle);
}

long MpegReader::read(std::int16_t* frames, long count)
{
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(m_channels);
    const std::size_t wanted = frameBytes * static_cast<std::size_t>(count);
    auto* out = reinterpret_cast<unsigned char*>(frames);
    std::size_t filled = 0;
    // A read may stop at a frame's end short of what was asked: read on until the count, the
    // end, or a frame that does not decode (a new format mid-file counts as one).
    while (filled < wanted) {
        std::size_t done = 0;
        const int status = mpg123_read(m_handle, out + filled, wanted - filled, &done);
        // Added before the status is looked at, because a read that ends the file can still
        // deliver bytes.
        filled += done;
        if (status != MPG123_OK || done == 0)
            break;
    }
    // Rounds down to whole frames: 4098 stereo bytes make 1024.
    return static_cast<long>(filled / frameBytes);
}

bool MpegReader::rewind()
{
    // mpg123_seek returns the new position, or a negative error, so 0 means success.
    return mpg123_seek(m_handle, 0, SEEK_SET) == 0;
}

}
