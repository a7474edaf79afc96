// How fast the engine mixes: 60 s of two file streams (at 1000 and 4999 Hz, looping) and one
// tone stream, rendered through SDL's disk driver as fast as it goes; and the tone procedure alone.
//   sound_mix_bench <Data.wav>
#include "kallo0/ToneWindow.h"
#include "audioengine/AudioEngine.h"
#include "audioengine/EngineStats.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr double Seconds = 60.0;
// 60 s at 44100 frames a second make 2,646,000 frames: the target for the mix and the basis for
// the number of tone calls.
constexpr std::uint64_t Frames = static_cast<std::uint64_t>(Seconds * 44100);

// Counts the CPU time of all the process's threads, so mixing done on a thread other than the
// caller's is included.
double processSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Counts the calling thread alone, which is enough for the tone loop because that loop runs the
// procedure directly.
double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_mix_bench <Data.wav>\n");
        return 2;
    }
    // SDL reads these variables when it opens its audio output, so they are set before BASS_Init;
    // the final 1 replaces any value from the user's environment. With a delay of 0 between
    // writes, the mix is not held to real time.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (!BASS_Init(-1, 44100, 0, nullptr)) {
        std::fprintf(stderr, "sound_mix_bench: no output (error %u)\n", BASS_ErrorGetCode());
        return 1;
    }
    const StreamHandle slow = BASS_StreamCreateFile(0, argv[1], 0, 0, 0);
    const StreamHandle fast = BASS_StreamCreateFile(0, argv[1], 0, 0, 0);
    const StreamHandle tone = BASS_StreamCreate(44100, 0, kallo0::ToneStreamProc, 0);
    if (!slow || !fast || !tone) {
        std::fprintf(stderr, "sound_mix_bench: streams could not be made (error %u)\n", BASS_ErrorGetCode());
        return 1;
    }
    BASS_ChannelSetAttributes(slow, 1000, 0, 0);
    BASS_ChannelSetAttributes(fast, 4999, 50, 0);
    BASS_StreamPlay(slow, 0, STREAM_LOOP);
    BASS_StreamPlay(fast, 0, STREAM_LOOP);
    BASS_StreamPlay(tone, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The baselines are taken after the streams are set up and just before BASS_Start, so the
    // differences computed later leave the set-up out.
    const audioengine::EngineStats before = audioengine::engineStats();
    const double cpuBefore = processSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    BASS_Start();
    // Polling can overshoot the target, so the rates below use the frames actually counted rather
    // than Seconds.
    while (audioengine::engineStats().mixedFrames - before.mixedFrames < Frames)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    BASS_Stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = processSeconds() - cpuBefore;
    const audioengine::EngineStats after = audioengine::engineStats();
    BASS_Free();
    const double mixed = static_cast<double>(after.mixedFrames - before.mixedFrames) / 44100.0;
    std::printf("mix of 2 file streams (1000 Hz, 4999 Hz) and 1 tone stream: %.1f s of sound in %.3f s wall, %.3f s CPU (all threads)\n",
        mixed, wall, cpu);
    // For example, 60 s of sound mixed in 0.5 s of wall time gives 120.
    std::printf("  x real time: %.0f by the wall clock, %.0f per CPU second\n", mixed / wall, mixed / cpu);
    std::printf("  underruns: %llu device requests came up short, %llu output frames lacked a late stream's sound\n",
        static_cast<unsigned long long>(after.underruns - before.underruns),
        static_cast<unsigned long long>(after.underrunFrames - before.underrunFrames));

    std::vector<std::int16_t> buffer(2048);
    const double toneBefore = threadSeconds();
    // Each call fills 4096 bytes, which is 1024 stereo frames of 4 bytes; 10,584,000 / 4096 rounds
    // down to 2583 calls, 1008 frames short of the full minute.
    const std::uint64_t calls = Frames * 4 / (buffer.size() * 2);
    for (std::uint64_t i = 0; i < calls; ++i)
        kallo0::ToneStreamProc(0, buffer.data(), static_cast<DWORD>(buffer.size() * 2), 0);
    const double toneSeconds = threadSeconds() - toneBefore;
    std::printf("tone procedure alone: %.1f s of sound in %.3f s CPU: x real time %.0f\n",
        Seconds, toneSeconds, Seconds / toneSeconds);
    return 0;
}
