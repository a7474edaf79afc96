#include "audioengine/Mixer.h"

#include "audioengine/EngineStats.h"
#include "audioengine/Stream.h"

#include <algorithm>
#include <cmath>

namespace audioengine {

namespace {

// Frames mixed at once; a device request may be larger than the buffer the device was asked for.
constexpr long MixFrames = 4096;

}

Mixer::Mixer()
    : m_mix(MixFrames * 2)
    , m_part(MixFrames * 2)
{
}

bool Mixer::attach(Stream* stream)
{
    auto free = std::find_if(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot.load() == nullptr; });
    if (free == m_slots.end())
        return false;
    free->store(stream, std::memory_order_release);
    return true;
}

void Mixer::detach(Stream* stream)
{
    for (auto& slot : m_slots)
        if (slot.load() == stream)
            slot.store(nullptr);
}

void Mixer::fill(std::int16_t* output, long frames)
{
    countRequest(static_cast<std::uint64_t>(frames));
    long late = 0;
    while (frames > 0) {
        const long now = std::min(frames, MixFrames);
        late += mixInto(output, now);
        output += now * 2;
        frames -= now;
    }
    if (late > 0)
        countUnderrun(static_cast<std::uint64_t>(late));
}

// Mixes frames output frames of every playing stream. Returns how many of them lack some
// stream's sound because its source was late (the most any one stream lacked).
long Mixer::mixInto(std::int16_t* output, long frames)
{
    long late = 0;
    float* mix = m_mix.data();
    float* part = m_part.data();
    std::fill_n(mix, frames * 2, 0.0f);
    for (auto& slot : m_slots) {
        Stream* stream = slot.load(std::memory_order_acquire);
        if (!stream || !stream->playing())
            continue;
        long lateHere = 0;
        const bool goesOn = stream->render(part, frames, lateHere);
        late = std::max(late, lateHere);
        const float gain = stream->gain();
        if (gain > 0.0f)
            for (long i = 0; i < frames * 2; ++i)
                mix[i] += part[i] * gain;
        if (!goesOn)
            stream->end();
    }
    for (long i = 0; i < frames * 2; ++i)
        output[i] = static_cast<std::int16_t>(std::clamp(std::lrint(mix[i]), -32768L, 32767L));
    return late;
}

}
