#pragma once

#include "audioengine/AudioEngine.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <vector>

// Runs the engine on SDL's disk driver, which writes the mix to a file, so that a test can hear
// what the engine would have played.
class OfflineEngine {
public:
    enum class Pace {
        Fast,     // as fast as the engine mixes
        RealTime, // one device buffer per buffer's playing time, as a sound card asks
    };
    explicit OfflineEngine(Pace pace = Pace::Fast);
    ~OfflineEngine();

    bool initialised() const { return m_initialised; }

    // Starts the output, lets it mix at least the given number of frames, then closes the engine
    // and returns the mix as interleaved left/right samples (exactly frames of them). Meanwhile
    // this thread, the user-interface thread, runs uiWork over and over (or sleeps).
    std::vector<std::int16_t> render(std::size_t frames, const std::function<void()>& uiWork = {});
    // Output frames of the last render that lacked a stream's sound because its source was late.
    std::uint64_t underruns() const { return m_underruns; }

    // Writes a 16-bit stereo WAV file of the given interleaved samples into the temporary folder.
    QString writeWav(const QString& name, const std::vector<std::int16_t>& samples, int rate = 44100);
    QString writeBytes(const QString& name, const QByteArray& bytes);

private:
    QTemporaryDir m_folder;
    QString m_output;
    bool m_initialised = false;
    std::uint64_t m_underruns = 0;
};

// A sine of the given frequency and peak on both channels.
std::vector<std::int16_t> sine(double frequency, double seconds, double peak, int rate = 44100);

// The frequency of one channel measured by counting rising zero crossings between the first and
// the last one.
double zeroCrossingFrequency(const std::vector<std::int16_t>& samples, int channel, std::size_t from, std::size_t to, int rate = 44100);

// The index of the last frame with a sample whose magnitude exceeds the threshold; 0 if none.
std::size_t lastLoudFrame(const std::vector<std::int16_t>& samples, int threshold);
int peakOf(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);
