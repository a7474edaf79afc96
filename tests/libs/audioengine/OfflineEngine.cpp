/*
 * Renders the engine's output to raw samples and gives tests the means to make input and measure
 * what came out. The constructor points SDL at a file and opens the engine; a test then starts its
 * streams and calls render, which closes the engine, so one object gives one mix. The free
 * functions share its layout: frame i sits at indexes 2i and 2i + 1.
 */
#include "OfflineEngine.h"

#include "audioengine/EngineStats.h"

#include <QFile>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sndfile.h>
#include <thread>

OfflineEngine::OfflineEngine(Pace pace)
{
    m_output = m_folder.filePath(QStringLiteral("mix.raw"));
    // SDL looks these variables up as its audio opens, so they must be set before BASS_Init. They
    // outlast this object in the process.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_output.toLocal8Bit().constData(), 1);
    // Without a delay of its own the driver waits a buffer's playing time between buffers.
    if (pace == Pace::Fast)
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    else
        unsetenv("SDL_DISKAUDIODELAY");
    m_initialised = BASS_Init(-1, 44100, 0, nullptr) != 0;
}

OfflineEngine::~OfflineEngine()
{
    // After render the flag is already clear, so the engine is not closed twice.
    if (m_initialised)
        BASS_Free();
}

std::vector<std::int16_t> OfflineEngine::render(std::size_t frames, const std::function<void()>& uiWork)
{
    // Let the decoder fill the streams' buffers first: the driver mixes far faster than real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The counters are read as differences from this snapshot, so earlier totals do not count
    // towards this render.
    const audioengine::EngineStats before = audioengine::engineStats();
    const std::uint64_t start = before.mixedFrames;
    BASS_Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (audioengine::engineStats().mixedFrames - start < frames && std::chrono::steady_clock::now() < deadline) {
        if (uiWork)
            uiWork();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    BASS_Free();
    m_initialised = false;
    m_underruns = audioengine::engineStats().underrunFrames - before.underrunFrames;
    QFile file(m_output);
    std::vector<std::int16_t> samples;
    if (!file.open(QIODevice::ReadOnly))
        return samples;
    const QByteArray bytes = file.readAll();
    // While paused, the driver writes silence: the mix starts with the first sound.
    const auto* all = reinterpret_cast<const std::int16_t*>(bytes.constData());
    // A stereo frame takes 4 bytes, and an incomplete one at the end is dropped: 10 bytes give 4
    // samples, not 5.
    const std::size_t count = static_cast<std::size_t>(bytes.size()) / 4 * 2;
    std::size_t first = 0;
    while (first < count && all[first] == 0)
        ++first;
    // Rounding down to an even index keeps left and right in place: a first sound at sample 7
    // starts the copy at 6. A wholly silent file is kept from its start.
    first = first < count ? first / 2 * 2 : 0;
    samples.assign(all + first, all + std::min(count, first + frames * 2));
    return samples;
}

QString OfflineEngine::writeWav(const QString& name, const std::vector<std::int16_t>& samples, int rate)
{
    const QString path = m_folder.filePath(name);
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (file) {
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
        sf_close(file);
    }
    return path;
}

QString OfflineEngine::writeBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

std::vector<std::int16_t> sine(double frequency, double seconds, double peak, int rate)
{
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> samples(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        // A peak above 32767 would not fit the sample. At 441 Hz and a rate of 44100 a period is
        // 100 frames, so frame 25 holds the peak.
        const auto v = static_cast<std::int16_t>(std::lround(peak * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate)));
        samples[2 * i] = v;
        samples[2 * i + 1] = v;
    }
    return samples;
}

double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int channel, std::size_t from, std::size_t to, int rate)
{
    std::size_t first = 0, last = 0, crossings = 0;
    for (std::size_t i = from + 1; i < to && 2 * i + 1 < samples.size(); ++i) {
        if (samples[2 * (i - 1) + channel] < 0 && samples[2 * i + channel] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // Crossings bound one period fewer than their number: at frames 100, 200 and 300, 2 * 44100 /
    // 200 gives 441 Hz. A lone crossing would divide by zero, hence the check above.
    return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

std::size_t lastLoudFrame(const std::vector<std::int16_t>& samples, int threshold)
{
    // The comparison comes before the decrement, so the unsigned index reaches 0 and stops there.
    for (std::size_t i = samples.size(); i-- > 0;)
        if (std::abs(samples[i]) > threshold)
            return i / 2;
    return 0;
}

int peakOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = 2 * from; i < 2 * to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}
