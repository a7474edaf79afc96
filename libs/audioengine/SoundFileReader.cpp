/*
 * Chooses the decoder once: a file IsMpeg accepts but libmpg123 cannot open is not retried with
 * libsndfile.
 */
#include "audioengine/SoundFileReader.h"

#include "audioengine/MpegReader.h"
#include "audioengine/SndfileReader.h"

namespace audioengine {

std::unique_ptr<SoundFileReader> OpenSoundFile(const char* path)
{
    if (MpegReader::IsMpeg(path))
        return MpegReader::open(path);
    return SndfileReader::open(path);
}

}
