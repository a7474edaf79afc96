/*
 * Puts a C interface over one global engine. A call that needs the engine first checks that it
 * exists, then checks its arguments, does the work and records a code through fail or succeed.
 * Calls that use a stream from find hold the engine's mutex meanwhile, whereas add and remove lock
 * it themselves and must be called without it.
 */
#include "audioengine/AudioEngine.h"

#include "audioengine/Engine.h"
#include "audioengine/FileSource.h"
#include "audioengine/OutputDevice.h"
#include "audioengine/SampleFormat.h"
#include "audioengine/Stream.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

using audioengine::Engine;
using audioengine::Stream;

constexpr std::size_t MaximumDataFrames = 2048; // most frames one BASS_ChannelGetData copies

std::atomic<DWORD> lastError { SOUND_OK };
std::unique_ptr<Engine> engine;

// Records the code and hands back the caller's failure value, so a check can fail in one return
// statement.
template <typename T>
T fail(DWORD code, T result)
{
    lastError.store(code);
    return result;
}

BOOL succeed()
{
    lastError.store(SOUND_OK);
    return 1;
}

StreamHandle addStream(std::shared_ptr<Stream> stream)
{
    // A stream that is not ready and a mix with no free slot both give 0 here, so both are
    // reported as SOUND_ERROR_MEMORY.
    const StreamHandle handle = engine->add(std::move(stream));
    if (handle == 0)
        return fail<StreamHandle>(SOUND_ERROR_MEMORY, 0);
    succeed();
    return handle;
}

}

extern "C" {

DWORD BASS_GetVersion(void)
{
    return 0x00080001;
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void*)
{
    if (engine)
        return fail<BOOL>(SOUND_ERROR_ALREADY_INITIALISED, 0);
    if (freq != audioengine::OutputRate || flags != 0 || device == 0 || device < -1)
        return fail<BOOL>(SOUND_ERROR_ARGUMENT, 0);
    // A failed open leaves the engine null, so BASS_Init can be tried again.
    engine = Engine::open(device);
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_DEVICE, 0);
    return succeed();
}

BOOL BASS_Start(void)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    if (!engine->start())
        return fail<BOOL>(SOUND_ERROR_START, 0);
    return succeed();
}

BOOL BASS_Stop(void)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    engine->stop();
    return succeed();
}

void BASS_Free(void)
{
    if (!engine) {
        fail<int>(SOUND_ERROR_NOT_INITIALISED, 0);
        return;
    }
    // The engine's destructor closes the device, so it has to run before OutputDevice::quit.
    engine.reset();
    audioengine::OutputDevice::quit();
    succeed();
}

StreamHandle BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    if (!engine)
        return fail<StreamHandle>(SOUND_ERROR_NOT_INITIALISED, 0);
    if (mem != 0 || file == nullptr || offset != 0 || length != 0 || flags != 0)
        return fail<StreamHandle>(SOUND_ERROR_ARGUMENT, 0);
    DWORD error = SOUND_OK;
    auto source = audioengine::FileSource::open(static_cast<const char*>(file), error);
    if (!source)
        return fail<StreamHandle>(error, 0);
    return addStream(std::make_shared<Stream>(std::move(source)));
}

StreamHandle BASS_StreamCreate(DWORD freq, DWORD flags, StreamProcedure* proc, DWORD user)
{
    if (!engine)
        return fail<StreamHandle>(SOUND_ERROR_NOT_INITIALISED, 0);
    // The rate is checked while still unsigned, before the cast to int below; freq < 1 catches
    // only zero.
    if (proc == nullptr || flags != 0 || freq < 1 || freq > static_cast<DWORD>(audioengine::MaximumRate))
        return fail<StreamHandle>(SOUND_ERROR_ARGUMENT, 0);
    return addStream(std::make_shared<Stream>(proc, user, static_cast<int>(freq)));
}

void BASS_StreamFree(StreamHandle handle)
{
    if (!engine) {
        fail<int>(SOUND_ERROR_NOT_INITIALISED, 0);
        return;
    }
    if (!engine->remove(handle)) {
        fail<int>(SOUND_ERROR_HANDLE, 0);
        return;
    }
    succeed();
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    // Held until the function returns, because the pointer from find is used under this lock.
    std::lock_guard lock(engine->mutex());
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<BOOL>(SOUND_ERROR_HANDLE, 0);
    if (freq > 0)
        stream->setRate(freq);
    if (volume >= 0)
        stream->setVolume(volume);
    return succeed();
}

BOOL BASS_StreamPlay(StreamHandle handle, BOOL, DWORD flags)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    // Any bit besides STREAM_LOOP is refused: flags 4 passes, while 5 leaves 1 and fails.
    if ((flags & ~STREAM_LOOP) != 0)
        return fail<BOOL>(SOUND_ERROR_ARGUMENT, 0);
    {
        // The lock ends with this block, before the decoder is woken, since the decoder's round
        // takes the same mutex to list the playing files.
        std::lock_guard lock(engine->mutex());
        Stream* stream = engine->find(handle);
        if (!stream)
            return fail<BOOL>(SOUND_ERROR_HANDLE, 0);
        if (!stream->play((flags & STREAM_LOOP) != 0))
            return fail<BOOL>(SOUND_ERROR_FILE_OPEN, 0);
    }
    // Comes after play has succeeded, so that the round it starts can find the stream playing.
    engine->wakeDecoder();
    return succeed();
}

// STREAM_STOPPED is also the failure value; only BASS_ErrorGetCode tells a stopped stream from an
// unknown handle.
DWORD BASS_ChannelIsActive(DWORD handle)
{
    if (!engine)
        return fail<DWORD>(SOUND_ERROR_NOT_INITIALISED, STREAM_STOPPED);
    std::lock_guard lock(engine->mutex());
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<DWORD>(SOUND_ERROR_HANDLE, STREAM_STOPPED);
    succeed();
    return stream->playing() ? STREAM_PLAYING : STREAM_STOPPED;
}

// Failure is 0xFFFFFFFF rather than 0, because copying no bytes is a success.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    if (!engine)
        return fail<DWORD>(SOUND_ERROR_NOT_INITIALISED, 0xFFFFFFFFu);
    if (buffer == nullptr)
        return fail<DWORD>(SOUND_ERROR_ARGUMENT, 0xFFFFFFFFu);
    std::lock_guard lock(engine->mutex());
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<DWORD>(SOUND_ERROR_HANDLE, 0xFFFFFFFFu);
    // A frame is 4 bytes: length 10 asks for 2 frames, and length 10000 is cut from 2500 frames to
    // 2048, or 8192 bytes.
    const std::size_t wanted = std::min<std::size_t>(length / 4, MaximumDataFrames);
    const std::size_t copied = stream->copyData(static_cast<unsigned char*>(buffer), wanted);
    succeed();
    return static_cast<DWORD>(copied * 4);
}

DWORD BASS_ErrorGetCode(void)
{
    // Reading the code does not reset it; it stays until another call records its own.
    return lastError.load();
}

}
