// Makes the sound files the pieces read from their program folder:
//   soundgen <source folder>
// writes pieces/kallo1/data/Data.mp3 and pieces/roundgrid/data/Data.wav: the same three seconds of a low
// organ chord with a gliding voice and bell strokes, 44100 Hz, 16-bit stereo. The pieces play it
// slowed down many times and draw its waveform, so it is made of clear, distinct partials.
// The WAV comes out byte for byte the same each time; the MP3 encoder's bytes vary from run to
// run (the sound does not), so remake it only when the sound itself changes.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 3.0;
constexpr double Pi = std::numbers::pi;

// One channel; side is -1 (left) or 1 (right) and shifts the bells and the glide a little.
double sampleAt(double t, double side)
{
    // Organ: 110 Hz with five harmonics falling off as 1/k, breathing at 3 Hz.
    double organ = 0.0;
    for (int k = 1; k <= 6; ++k)
        organ += std::sin(2 * Pi * 110.0 * k * t + k * 0.7) / k;
    organ *= 0.55 + 0.15 * std::sin(2 * Pi * 3.0 * t);
    // A voice gliding from 220 to 440 Hz over the whole sound.
    const double glide = 220.0 * std::pow(2.0, t / Seconds);
    const double voicePhase = 2 * Pi * 220.0 * Seconds / std::log(2.0) * (std::pow(2.0, t / Seconds) - 1.0);
    const double voice = 0.25 * std::sin(voicePhase + side * 0.3) * (glide / 440.0);
    // Bell strokes every 0.75 s: 660 Hz and an inharmonic 1.48 times above it, decaying.
    const double since = std::fmod(t + (side > 0 ? 0.02 : 0.0), 0.75);
    const double bell = 0.45 * std::exp(-since * 6.0)
        * (std::sin(2 * Pi * 660.0 * since) + 0.4 * std::sin(2 * Pi * 660.0 * 1.48 * since));
    return organ + voice + bell;
}

std::vector<short> makeSound()
{
    const int frames = static_cast<int>(Rate * Seconds);
    std::vector<double> raw(static_cast<std::size_t>(frames) * 2);
    double peak = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        // Short fades at both ends, so that a looped play joins without a click.
        const double edge = std::min({ 1.0, t / 0.02, (Seconds - t) / 0.02 });
        for (int c = 0; c < 2; ++c) {
            const double v = sampleAt(t, c == 0 ? -1.0 : 1.0) * edge;
            raw[static_cast<std::size_t>(i) * 2 + c] = v;
            peak = std::max(peak, std::abs(v));
        }
    }
    std::vector<short> samples(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        samples[i] = static_cast<short>(std::lround(raw[i] / peak * 0.8 * 32767.0));
    return samples;
}

// The MP3 writer of the libsndfile we build with mangles 16-bit stereo samples handed to it with
// the short calls (about 430 of every 1152 frames come out as low noise): the MP3 gets the same
// samples as floats, which it takes as they are.
bool write(const std::string& path, int format, const std::vector<short>& samples)
{
    SF_INFO info {};
    info.samplerate = Rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "soundgen: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
    bool written = false;
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        std::vector<float> floats(samples.begin(), samples.end());
        for (float& v : floats)
            v /= 32768.0f;
        written = sf_writef_float(file, floats.data(), frames) == frames;
    } else {
        written = sf_writef_short(file, samples.data(), frames) == frames;
    }
    return sf_close(file) == 0 && written;
}

}

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <source folder>\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::vector<short> samples = makeSound();
    const bool written = write(source + "/pieces/kallo1/data/Data.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, samples)
        && write(source + "/pieces/roundgrid/data/Data.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, samples);
    if (!written) {
        std::fprintf(stderr, "soundgen: a sound file could not be written\n");
        return 1;
    }
    return 0;
}
