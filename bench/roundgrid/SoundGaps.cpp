// Gaps in a recording of roundgrid's sound: raw 16-bit little-endian stereo at 44100 Hz, as
// parec records the sound server's output.
//   sound_gaps <recording.raw>
// A gap is a run of exact digital silence on both channels, from 3 to 250 ms long, with sound on
// both sides of it: a replay that stopped and went on. Quiet passages are never exactly zero for
// that long; a replay's end and the silence until the next one (or a replay at volume 0) last
// longer, and the sound fades out before them. Those longer silences are counted apart as pauses.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double Rate = 44100.0;
constexpr std::size_t ShortestGap = 133;  // 3 ms
constexpr std::size_t LongestGap = 11025; // 250 ms
constexpr std::size_t Beside = 441;       // 10 ms looked at on each side
constexpr int Loud = 300;                 // the peak that counts as sound beside a gap

int peakOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = 2 * from; i < 2 * to; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_gaps <recording.raw>\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> chunk(1 << 16);
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), sizeof(std::int16_t), chunk.size(), file)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
    std::fclose(file);
    const std::size_t frames = samples.size() / 2;

    std::size_t gaps = 0, pauses = 0, audible = 0;
    std::size_t shortest = 0, longest = 0;
    std::size_t i = 0;
    while (i < frames) {
        if (samples[2 * i] != 0 || samples[2 * i + 1] != 0) {
            ++audible;
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < frames && samples[2 * i] == 0 && samples[2 * i + 1] == 0)
            ++i;
        const std::size_t length = i - start;
        if (length > LongestGap) {
            ++pauses;
            continue;
        }
        if (length < ShortestGap || start < Beside || i + Beside > frames)
            continue;
        if (peakOf(samples, start - Beside, start) < Loud || peakOf(samples, i, i + Beside) < Loud)
            continue;
        ++gaps;
        shortest = gaps == 1 ? length : std::min(shortest, length);
        longest = std::max(longest, length);
        std::printf("gap at %.3f s: %.1f ms\n", static_cast<double>(start) / Rate, static_cast<double>(length) * 1000.0 / Rate);
    }
    std::printf("recorded %.1f s, %.1f s of it not silent; silences longer than 250 ms: %zu\n",
        static_cast<double>(frames) / Rate, static_cast<double>(audible) / Rate, pauses);
    if (gaps == 0)
        std::printf("gaps: 0\n");
    else
        std::printf("gaps: %zu, from %.1f to %.1f ms\n", gaps, static_cast<double>(shortest) * 1000.0 / Rate,
            static_cast<double>(longest) * 1000.0 / Rate);
    return 0;
}
