/*
 * Keeps three global counters for the device thread to add to; each is atomic alone, so a snapshot
 * taken during a request may combine older and newer values.
 */
#include "audioengine/EngineStats.h"

#include <atomic>

namespace audioengine {

namespace {

std::atomic<std::uint64_t> mixedFrames { 0 };
std::atomic<std::uint64_t> underruns { 0 };
std::atomic<std::uint64_t> underrunFrames { 0 };

}

EngineStats engineStats()
{
    return { mixedFrames.load(), underruns.load(), underrunFrames.load() };
}

void countRequest(std::uint64_t frames)
{
    mixedFrames.fetch_add(frames, std::memory_order_relaxed);
}

void countUnderrun(std::uint64_t lateFrames)
{
    underruns.fetch_add(1, std::memory_order_relaxed);
    underrunFrames.fetch_add(lateFrames, std::memory_order_relaxed);
}

}
