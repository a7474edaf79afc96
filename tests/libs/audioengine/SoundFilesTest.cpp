// The committed sound files: Kallo1's MP3 carries the same sound as roundgrid's WAV, block by
// block, not only its length and loudness.
#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Interleaved stereo samples of a whole file, in -1..1.
std::vector<float> decode(const char* path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> samples;
    std::vector<float> chunk(4096 * 2);
    sf_count_t got = 0;
    while (info.channels == 2 && (got = sf_readf_float(file, chunk.data(), 4096)) > 0)
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + got * 2);
    sf_close(file);
    return samples;
}

std::size_t framesOf(const std::vector<float>& samples) { return samples.size() / 2; }

// Where the WAV's sound starts in the MP3: the encoder adds a delay (and the decoder may or may
// not take it off again), so the lag is found by matching the left channels over a second.
long bestLag(const std::vector<float>& wav, const std::vector<float>& mp3)
{
    long best = 0;
    double bestScore = -1e300;
    for (long lag = -3000; lag <= 3000; ++lag) {
        double score = 0.0;
        for (std::size_t i = 22050; i < 66150; i += 6) {
            const long j = static_cast<long>(i) + lag;
            if (j >= 0 && static_cast<std::size_t>(j) < framesOf(mp3))
                score += static_cast<double>(wav[2 * i]) * mp3[2 * static_cast<std::size_t>(j)];
        }
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

TEST(SoundFiles, TheMp3HoldsTheWavsSoundInEveryEncoderFrame)
{
    const std::vector<float> wav = decode(SOURCE_FOLDER "/pieces/roundgrid/data/Data.wav");
    const std::vector<float> mp3 = decode(SOURCE_FOLDER "/pieces/kallo1/data/Data.mp3");
    ASSERT_EQ(framesOf(wav), 3u * 44100);
    ASSERT_GE(framesOf(mp3), framesOf(wav) - 2000);
    const long lag = bestLag(wav, mp3);
    constexpr std::size_t Block = 1152;
    std::size_t compared = 0;
    for (std::size_t from = 0; from + Block <= framesOf(wav); from += Block) {
        const long start = static_cast<long>(from) + lag;
        if (start < 0 || static_cast<std::size_t>(start) + Block > framesOf(mp3))
            continue;
        for (int channel = 0; channel < 2; ++channel) {
            double expected = 0.0, heard = 0.0;
            for (std::size_t i = 0; i < Block; ++i) {
                expected += std::pow(wav[2 * (from + i) + channel], 2);
                heard += std::pow(mp3[2 * (static_cast<std::size_t>(start) + i) + channel], 2);
            }
            // The fades at both ends are too quiet to measure against.
            if (expected < Block * 1e-3)
                continue;
            ++compared;
            EXPECT_NEAR(heard / expected, 1.0, 0.05) << "frames " << from << ".." << from + Block << ", channel " << channel << ", lag " << lag;
        }
    }
    EXPECT_GE(compared, 2 * (framesOf(wav) / Block) - 8);
}

}
