#include "sound/AudioEngine.h"
#include "sound/EngineStats.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

constexpr int OutputRate = 44100;
// libsamplerate converts by at most 256 times either way. The slowest playback is therefore
// 44100 / 256 = 172.3 Hz: rates below 173 Hz play at 173 Hz. The fastest is 44100 * 256 Hz.
constexpr int MinimumRate = 173;
constexpr int MaximumRate = OutputRate * 256;
constexpr int MaximumVolume = 100;

constexpr std::size_t MaximumStreams = 1024;
constexpr Uint16 DeviceFrames = 1024;     // frames per device callback
// What a PulseAudio server (or one that speaks its protocol) is asked to hold ahead of what it
// plays. SDL would ask for one device buffer, 23 ms: a device thread held up that long on a busy
// machine lets the server run dry, and the sound stops for a moment. 90 ms leaves two thirds of it
// as margin while the trace, drawn from the frames being mixed, stays within a tenth of a second
// of what is heard.
constexpr const char* ServerLatencyMilliseconds = "90";
constexpr long PullFrames = 1024;         // most source frames handed to the resampler at once
constexpr std::size_t DecodeChunk = 4096; // frames decoded per file read
constexpr int PrefillChunks = 8;          // decoded before a file stream starts playing

// File streams: about 6 s of decoded audio at 44100 Hz (1 MiB), whatever the file's length. The
// decoder leaves the Reserve frames behind the play position alone, so that a read of the current
// data never sees them overwritten.
constexpr std::size_t FileRingFrames = std::size_t { 1 } << 18;
constexpr std::size_t FileRingReserve = 16384;
// User streams are generated a little ahead of the play position on the device's thread.
constexpr std::size_t UserRingFrames = 16384;
constexpr std::size_t UserRingReserve = 4096;
constexpr std::size_t UserChunk = 1024;
constexpr std::size_t UserLookahead = 2048;

constexpr std::size_t MaximumDataFrames = 2048; // most frames one BASS_ChannelGetData copies

std::atomic<DWORD> lastError { SOUND_OK };
std::atomic<std::uint64_t> mixedFrames { 0 };
std::atomic<std::uint64_t> underruns { 0 };
std::atomic<std::uint64_t> underrunFrames { 0 };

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

std::uint32_t packFrame(std::int16_t left, std::int16_t right)
{
    return static_cast<std::uint16_t>(left) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(right)) << 16);
}

std::int16_t leftOf(std::uint32_t frame) { return static_cast<std::int16_t>(frame & 0xFFFF); }
std::int16_t rightOf(std::uint32_t frame) { return static_cast<std::int16_t>(frame >> 16); }

enum StreamState { Idle, Playing, Ended };

struct Stream {
    StreamHandle handle = 0;
    bool isFile = false;

    // File source: touched by the decoder thread and the user-interface thread, under source.
    std::mutex source;
    std::string path;
    SNDFILE* file = nullptr;
    int fileChannels = 0;
    std::uint64_t framesSinceRewind = 0;
    std::vector<std::int16_t> decodeScratch;

    // User source: called on the device's thread only.
    StreamProcedure* proc = nullptr;
    DWORD user = 0;
    std::vector<std::int16_t> userScratch;

    // Shared attributes.
    std::atomic<int> rate { OutputRate };
    std::atomic<int> volume { MaximumVolume };
    std::atomic<bool> loop { false };
    std::atomic<int> state { Idle };
    std::atomic<bool> sourceDone { false }; // no more frames will enter the ring

    // Decoded frames, left sample in the low half; one writer (decoder or device thread), one
    // reader (device thread), plus copies from the user-interface thread.
    std::size_t ringMask = 0;
    std::size_t ringReserve = 0;
    std::unique_ptr<std::atomic<std::uint32_t>[]> ring;
    std::atomic<std::uint64_t> writeIndex { 0 };
    std::atomic<std::uint64_t> readIndex { 0 };

    // Device thread only.
    SRC_STATE* resampler = nullptr;
    bool resamplerInUse = false;
    long pullLimit = PullFrames;
    std::vector<float> pullBuffer;
    double silentCarry = 0.0; // the fraction of a source frame a silent stream owes
    long lateSource = 0;      // source frames of silence the converter got in this render

    Stream(bool file, std::size_t ringFrames, std::size_t reserve)
        : isFile(file)
        , ringMask(ringFrames - 1)
        , ringReserve(reserve)
        , ring(new std::atomic<std::uint32_t>[ringFrames])
        , pullBuffer(PullFrames * 2)
    {
    }

    ~Stream()
    {
        if (file)
            sf_close(file);
        if (resampler)
            src_delete(resampler);
    }

    std::size_t capacity() const { return ringMask + 1; }

    std::size_t room() const
    {
        const std::uint64_t used = writeIndex.load(std::memory_order_relaxed) - readIndex.load(std::memory_order_acquire);
        const std::size_t usable = capacity() - ringReserve;
        return used >= usable ? 0 : usable - static_cast<std::size_t>(used);
    }

    void push(const std::uint32_t* frames, std::size_t count)
    {
        std::uint64_t w = writeIndex.load(std::memory_order_relaxed);
        for (std::size_t i = 0; i < count; ++i)
            ring[(w + i) & ringMask].store(frames[i], std::memory_order_relaxed);
        writeIndex.store(w + count, std::memory_order_release);
    }
};

long pullForResampler(void* data, float** frames);

struct Engine {
    SDL_AudioDeviceID device = 0;
    std::atomic<std::uint64_t> callbackEpoch { 0 }; // odd while the device callback runs
    std::array<std::atomic<Stream*>, MaximumStreams> slots {};
    std::vector<float> mix;
    std::vector<float> part;

    std::mutex mutex; // the stream list
    std::vector<std::shared_ptr<Stream>> streams;
    StreamHandle nextHandle = 0x10001;

    std::condition_variable wake;
    bool quit = false;
    std::thread decoder;

    // Also runs when a program ends without BASS_Free, so the decoder thread never outlives it.
    ~Engine()
    {
        if (device)
            SDL_CloseAudioDevice(device); // returns once the callback has finished for good
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (decoder.joinable())
            decoder.join();
    }

    Stream* find(DWORD handle)
    {
        for (auto& stream : streams)
            if (stream->handle == handle)
                return stream.get();
        return nullptr;
    }

    // Waits until a device callback that may have seen a removed slot has returned.
    void waitForCallback()
    {
        const std::uint64_t epoch = callbackEpoch.load();
        if (epoch % 2 == 0)
            return;
        while (callbackEpoch.load() == epoch)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
};

std::unique_ptr<Engine> engine;

// ---- File decoding (decoder thread and user-interface thread, under the stream's source lock) ----

bool rewindFile(Stream& stream)
{
    stream.framesSinceRewind = 0;
    if (sf_seek(stream.file, 0, SEEK_SET) == 0)
        return true;
    sf_close(stream.file);
    SF_INFO info {};
    stream.file = sf_open(stream.path.c_str(), SFM_READ, &info);
    return stream.file != nullptr && info.channels == stream.fileChannels;
}

// Decodes up to chunks pieces of DecodeChunk frames, less when the ring is full or the file is
// done; at the end of the file a looping stream starts again from its beginning.
void decodeAhead(Stream& stream, int chunks)
{
    std::array<std::uint32_t, DecodeChunk> frames;
    while (chunks-- > 0 && !stream.sourceDone.load() && stream.room() >= DecodeChunk) {
        const sf_count_t got = sf_readf_short(stream.file, stream.decodeScratch.data(), DecodeChunk);
        if (got <= 0) {
            if (stream.loop.load() && stream.framesSinceRewind > 0 && rewindFile(stream))
                continue;
            stream.sourceDone.store(true, std::memory_order_release);
            break;
        }
        stream.framesSinceRewind += static_cast<std::uint64_t>(got);
        const int channels = stream.fileChannels;
        for (sf_count_t i = 0; i < got; ++i) {
            const std::int16_t* in = stream.decodeScratch.data() + i * channels;
            frames[static_cast<std::size_t>(i)] = packFrame(in[0], channels > 1 ? in[1] : in[0]);
        }
        stream.push(frames.data(), static_cast<std::size_t>(got));
    }
}

void decoderLoop(Engine* e)
{
    std::vector<std::shared_ptr<Stream>> playing;
    std::unique_lock lock(e->mutex);
    while (!e->quit) {
        playing.clear();
        for (auto& stream : e->streams)
            if (stream->isFile && stream->state.load(std::memory_order_acquire) == Playing)
                playing.push_back(stream);
        lock.unlock();
        bool behind = false;
        for (auto& stream : playing) {
            std::lock_guard source(stream->source);
            decodeAhead(*stream, 8);
            behind = behind || (!stream->sourceDone.load() && stream->room() >= DecodeChunk);
        }
        playing.clear(); // a freed stream may end here, off the device's thread
        lock.lock();
        if (!behind)
            e->wake.wait_for(lock, std::chrono::milliseconds(10));
    }
}

// ---- Mixing (device thread: no file access, no allocation, no waiting) ----

// Hands up to limit source frames from the ring to dst as float pairs. Returns the count, 0 at
// the end of the source, or -1 when the source is late (nothing yet, more to come).
long takeFrames(Stream& stream, float* dst, long limit)
{
    std::uint64_t r = stream.readIndex.load(std::memory_order_relaxed);
    std::uint64_t available = stream.writeIndex.load(std::memory_order_acquire) - r;
    if (!stream.isFile) {
        while (available < static_cast<std::uint64_t>(limit) + UserLookahead && !stream.sourceDone.load(std::memory_order_relaxed)
            && stream.room() >= UserChunk) {
            const DWORD asked = static_cast<DWORD>(UserChunk * 4);
            DWORD given = stream.proc(stream.handle, stream.userScratch.data(), asked, stream.user);
            if (given > asked)
                given = asked;
            const std::size_t count = given / 4;
            std::array<std::uint32_t, UserChunk> frames;
            for (std::size_t i = 0; i < count; ++i)
                frames[i] = packFrame(stream.userScratch[2 * i], stream.userScratch[2 * i + 1]);
            stream.push(frames.data(), count);
            if (given < asked)
                stream.sourceDone.store(true, std::memory_order_relaxed);
            available = stream.writeIndex.load(std::memory_order_relaxed) - r;
        }
    }
    const long count = static_cast<long>(std::min<std::uint64_t>(available, static_cast<std::uint64_t>(limit)));
    if (count == 0)
        return stream.sourceDone.load(std::memory_order_acquire) && stream.writeIndex.load(std::memory_order_acquire) == r ? 0 : -1;
    for (long i = 0; i < count; ++i) {
        const std::uint32_t frame = stream.ring[(r + static_cast<std::uint64_t>(i)) & stream.ringMask].load(std::memory_order_relaxed);
        dst[2 * i] = leftOf(frame);
        dst[2 * i + 1] = rightOf(frame);
    }
    stream.readIndex.store(r + static_cast<std::uint64_t>(count), std::memory_order_release);
    return count;
}

long pullForResampler(void* data, float** frames)
{
    Stream& stream = *static_cast<Stream*>(data);
    *frames = stream.pullBuffer.data();
    const long got = takeFrames(stream, stream.pullBuffer.data(), stream.pullLimit);
    if (got >= 0)
        return got;
    // Late source: keep the converter fed with a little silence rather than ending the stream.
    constexpr long Gap = 16;
    std::fill_n(stream.pullBuffer.data(), Gap * 2, 0.0f);
    stream.lateSource += Gap;
    return Gap;
}

// Output frames that source frames last at a rate, whole frames rounded up, at most limit.
long outputFramesOf(double sourceFrames, int rate, long limit)
{
    return std::min(limit, static_cast<long>(std::ceil(sourceFrames * OutputRate / rate)));
}

// Renders frames output frames of one stream into out (float pairs, sample units). Returns false
// when the stream ended during them (the rest of out is then silence). late receives how many of
// the frames lack the stream's sound because its source was not ready in time.
bool renderStream(Stream& stream, float* out, long frames, long& late)
{
    late = 0;
    const int rate = stream.rate.load(std::memory_order_relaxed);
    long done = 0;
    if (stream.volume.load(std::memory_order_relaxed) == 0) {
        // Nothing of it is heard: only its play position moves on, at its rate, for the data
        // read back from it. The converter starts afresh when it is heard again.
        stream.resamplerInUse = false;
        std::fill(out, out + 2 * frames, 0.0f);
        const double owed = stream.silentCarry + static_cast<double>(frames) * rate / OutputRate;
        long count = static_cast<long>(owed);
        stream.silentCarry = owed - static_cast<double>(count);
        while (count > 0) {
            const long got = takeFrames(stream, stream.pullBuffer.data(), std::min(count, PullFrames));
            if (got == 0)
                return false;
            if (got < 0) {
                late = outputFramesOf(static_cast<double>(count), rate, frames);
                return true;
            }
            count -= got;
        }
        return true;
    }
    if (rate == OutputRate) {
        stream.resamplerInUse = false;
        while (done < frames) {
            const long got = takeFrames(stream, out + 2 * done, frames - done);
            if (got == 0)
                break;
            if (got < 0) {
                late = frames - done;
                std::fill(out + 2 * done, out + 2 * frames, 0.0f);
                return true;
            }
            done += got;
        }
    } else {
        if (!stream.resamplerInUse) {
            src_reset(stream.resampler);
            stream.resamplerInUse = true;
        }
        const double ratio = static_cast<double>(OutputRate) / rate;
        // Small pulls keep the play position close to what is heard, which the scope reads.
        stream.pullLimit = std::clamp(static_cast<long>(frames / ratio) + 1, 1L, PullFrames);
        stream.lateSource = 0;
        done = src_callback_read(stream.resampler, ratio, frames, out);
        if (done < 0)
            done = 0;
        late = outputFramesOf(static_cast<double>(stream.lateSource), rate, frames);
    }
    if (done < frames) {
        std::fill(out + 2 * done, out + 2 * frames, 0.0f);
        return false;
    }
    return true;
}

// Mixes frames output frames of every playing stream. Returns how many of them lack some
// stream's sound because its source was late (the most any one stream lacked).
long mixInto(Engine& e, std::int16_t* output, long frames)
{
    long late = 0;
    float* mix = e.mix.data();
    float* part = e.part.data();
    std::fill_n(mix, frames * 2, 0.0f);
    for (auto& slot : e.slots) {
        Stream* stream = slot.load(std::memory_order_acquire);
        if (!stream || stream->state.load(std::memory_order_acquire) != Playing)
            continue;
        long lateHere = 0;
        const bool goesOn = renderStream(*stream, part, frames, lateHere);
        late = std::max(late, lateHere);
        const float gain = static_cast<float>(stream->volume.load(std::memory_order_relaxed)) / MaximumVolume;
        if (gain > 0.0f)
            for (long i = 0; i < frames * 2; ++i)
                mix[i] += part[i] * gain;
        if (!goesOn)
            stream->state.store(Ended, std::memory_order_release);
    }
    for (long i = 0; i < frames * 2; ++i)
        output[i] = static_cast<std::int16_t>(std::clamp(std::lrint(mix[i]), -32768L, 32767L));
    return late;
}

void SDLCALL deviceCallback(void* data, Uint8* bytes, int length)
{
    Engine& e = *static_cast<Engine*>(data);
    e.callbackEpoch.fetch_add(1);
    auto* output = reinterpret_cast<std::int16_t*>(bytes);
    long frames = length / 4;
    const long step = static_cast<long>(e.mix.size() / 2);
    mixedFrames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
    long late = 0;
    while (frames > 0) {
        const long now = std::min(frames, step);
        late += mixInto(e, output, now);
        output += now * 2;
        frames -= now;
    }
    if (late > 0) {
        underruns.fetch_add(1, std::memory_order_relaxed);
        underrunFrames.fetch_add(static_cast<std::uint64_t>(late), std::memory_order_relaxed);
    }
    e.callbackEpoch.fetch_add(1);
}

// ---- Streams ----

StreamHandle addStream(std::shared_ptr<Stream> stream)
{
    Engine& e = *engine;
    std::lock_guard lock(e.mutex);
    auto free = std::find_if(e.slots.begin(), e.slots.end(), [](const auto& slot) { return slot.load() == nullptr; });
    if (free == e.slots.end())
        return fail<StreamHandle>(SOUND_ERROR_MEMORY, 0);
    int error = 0;
    stream->resampler = src_callback_new(pullForResampler, SRC_SINC_FASTEST, 2, &error, stream.get());
    if (!stream->resampler)
        return fail<StreamHandle>(SOUND_ERROR_MEMORY, 0);
    stream->handle = e.nextHandle++;
    const StreamHandle handle = stream->handle;
    free->store(stream.get(), std::memory_order_release);
    e.streams.push_back(std::move(stream));
    succeed();
    return handle;
}

// SDL falls back on ALSA when no sound server answers, and libasound writes each device it fails
// to open to standard error. A failed start is reported by the sound windows' error box, so these
// lines are dropped; ALSA itself stays among SDL's outputs, as it is the only one on a system
// without a sound server.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) { }

bool isReadableFile(const char* path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISREG(status.st_mode) && ::access(path, R_OK) == 0;
}

}

namespace sound {

EngineStats engineStats()
{
    return { mixedFrames.load(), underruns.load(), underrunFrames.load() };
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
    if (freq != OutputRate || flags != 0 || device == 0 || device < -1)
        return fail<BOOL>(SOUND_ERROR_ARGUMENT, 0);
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody reads, and the
    // program would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    snd_lib_error_set_handler(ignoreAlsaError);
    // libpulse reads it when the output's stream is made; a user's own setting stays.
    setenv("PULSE_LATENCY_MSEC", ServerLatencyMilliseconds, 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return fail<BOOL>(SOUND_ERROR_DEVICE, 0);
    const char* name = nullptr;
    if (device > 0) {
        name = SDL_GetAudioDeviceName(device - 1, 0);
        if (!name) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return fail<BOOL>(SOUND_ERROR_DEVICE, 0);
        }
    }
    auto e = std::make_unique<Engine>();
    e->mix.resize(DeviceFrames * 2 * 4);
    e->part.resize(e->mix.size());
    SDL_AudioSpec wanted {};
    wanted.freq = OutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = DeviceFrames;
    wanted.callback = deviceCallback;
    wanted.userdata = e.get();
    SDL_AudioSpec obtained {};
    e->device = SDL_OpenAudioDevice(name, 0, &wanted, &obtained, 0);
    if (e->device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail<BOOL>(SOUND_ERROR_DEVICE, 0);
    }
    e->decoder = std::thread(decoderLoop, e.get());
    engine = std::move(e);
    return succeed();
}

BOOL BASS_Start(void)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    SDL_PauseAudioDevice(engine->device, 0);
    if (SDL_GetAudioDeviceStatus(engine->device) != SDL_AUDIO_PLAYING)
        return fail<BOOL>(SOUND_ERROR_START, 0);
    return succeed();
}

BOOL BASS_Stop(void)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    SDL_PauseAudioDevice(engine->device, 1);
    return succeed();
}

void BASS_Free(void)
{
    if (!engine) {
        fail<int>(SOUND_ERROR_NOT_INITIALISED, 0);
        return;
    }
    engine.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    succeed();
}

StreamHandle BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags)
{
    if (!engine)
        return fail<StreamHandle>(SOUND_ERROR_NOT_INITIALISED, 0);
    if (mem != 0 || file == nullptr || offset != 0 || length != 0 || flags != 0)
        return fail<StreamHandle>(SOUND_ERROR_ARGUMENT, 0);
    const char* path = static_cast<const char*>(file);
    if (!isReadableFile(path))
        return fail<StreamHandle>(SOUND_ERROR_FILE_OPEN, 0);
    SF_INFO info {};
    SNDFILE* sound = sf_open(path, SFM_READ, &info);
    if (!sound)
        return fail<StreamHandle>(SOUND_ERROR_FILE_FORMAT, 0);
    auto stream = std::make_shared<Stream>(true, FileRingFrames, FileRingReserve);
    stream->path = path;
    stream->file = sound;
    stream->fileChannels = info.channels;
    if (info.channels < 1 || info.samplerate < 1)
        return fail<StreamHandle>(SOUND_ERROR_FILE_FORMAT, 0);
    stream->decodeScratch.resize(DecodeChunk * static_cast<std::size_t>(info.channels));
    // The header's frame count is only an estimate for some files: a file is sound when frames
    // can actually be decoded from it.
    if (sf_readf_short(sound, stream->decodeScratch.data(), 1) < 1 || !rewindFile(*stream))
        return fail<StreamHandle>(SOUND_ERROR_FILE_FORMAT, 0);
    stream->rate.store(std::clamp(info.samplerate, MinimumRate, MaximumRate));
    return addStream(std::move(stream));
}

StreamHandle BASS_StreamCreate(DWORD freq, DWORD flags, StreamProcedure* proc, DWORD user)
{
    if (!engine)
        return fail<StreamHandle>(SOUND_ERROR_NOT_INITIALISED, 0);
    if (proc == nullptr || flags != 0 || freq < 1 || freq > static_cast<DWORD>(MaximumRate))
        return fail<StreamHandle>(SOUND_ERROR_ARGUMENT, 0);
    auto stream = std::make_shared<Stream>(false, UserRingFrames, UserRingReserve);
    stream->proc = proc;
    stream->user = user;
    stream->userScratch.resize(UserChunk * 2);
    stream->rate.store(std::clamp(static_cast<int>(freq), MinimumRate, MaximumRate));
    return addStream(std::move(stream));
}

void BASS_StreamFree(StreamHandle handle)
{
    if (!engine) {
        fail<int>(SOUND_ERROR_NOT_INITIALISED, 0);
        return;
    }
    Engine& e = *engine;
    std::shared_ptr<Stream> removed;
    {
        std::lock_guard lock(e.mutex);
        auto it = std::find_if(e.streams.begin(), e.streams.end(), [&](const auto& s) { return s->handle == handle; });
        if (it == e.streams.end()) {
            fail<int>(SOUND_ERROR_HANDLE, 0);
            return;
        }
        for (auto& slot : e.slots)
            if (slot.load() == it->get())
                slot.store(nullptr);
        removed = std::move(*it);
        e.streams.erase(it);
    }
    e.waitForCallback();
    removed.reset();
    succeed();
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    std::lock_guard lock(engine->mutex);
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<BOOL>(SOUND_ERROR_HANDLE, 0);
    if (freq > 0)
        stream->rate.store(std::clamp(freq, MinimumRate, MaximumRate));
    if (volume >= 0)
        stream->volume.store(std::min(volume, MaximumVolume));
    return succeed();
}

BOOL BASS_StreamPlay(StreamHandle handle, BOOL, DWORD flags)
{
    if (!engine)
        return fail<BOOL>(SOUND_ERROR_NOT_INITIALISED, 0);
    if ((flags & ~STREAM_LOOP) != 0)
        return fail<BOOL>(SOUND_ERROR_ARGUMENT, 0);
    {
        std::lock_guard lock(engine->mutex);
        Stream* stream = engine->find(handle);
        if (!stream)
            return fail<BOOL>(SOUND_ERROR_HANDLE, 0);
        stream->loop.store((flags & STREAM_LOOP) != 0);
        const int state = stream->state.load(std::memory_order_acquire);
        if (state == Playing)
            return succeed();
        std::lock_guard source(stream->source);
        if (state == Ended) {
            // The device thread is done with an ended stream: start it again from the beginning.
            if (stream->isFile && !rewindFile(*stream))
                return fail<BOOL>(SOUND_ERROR_FILE_OPEN, 0);
            stream->writeIndex.store(0);
            stream->readIndex.store(0);
            stream->sourceDone.store(false);
            stream->resamplerInUse = false;
        }
        if (stream->isFile)
            decodeAhead(*stream, PrefillChunks);
        stream->state.store(Playing, std::memory_order_release);
    }
    engine->wake.notify_one();
    return succeed();
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    if (!engine)
        return fail<DWORD>(SOUND_ERROR_NOT_INITIALISED, STREAM_STOPPED);
    std::lock_guard lock(engine->mutex);
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<DWORD>(SOUND_ERROR_HANDLE, STREAM_STOPPED);
    succeed();
    return stream->state.load(std::memory_order_acquire) == Playing ? STREAM_PLAYING : STREAM_STOPPED;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    if (!engine)
        return fail<DWORD>(SOUND_ERROR_NOT_INITIALISED, 0xFFFFFFFFu);
    if (buffer == nullptr)
        return fail<DWORD>(SOUND_ERROR_ARGUMENT, 0xFFFFFFFFu);
    std::lock_guard lock(engine->mutex);
    Stream* stream = engine->find(handle);
    if (!stream)
        return fail<DWORD>(SOUND_ERROR_HANDLE, 0xFFFFFFFFu);
    const std::uint64_t r = stream->readIndex.load(std::memory_order_acquire);
    const std::uint64_t w = stream->writeIndex.load(std::memory_order_acquire);
    const std::size_t wanted = std::min<std::size_t>(length / 4, MaximumDataFrames);
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, w - r));
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = stream->ring[(r + i) & stream->ringMask].load(std::memory_order_relaxed);
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    succeed();
    return static_cast<DWORD>(count * 4);
}

DWORD BASS_ErrorGetCode(void)
{
    return lastError.load();
}

}
