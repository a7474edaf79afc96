/*
 * Wraps one shared engine, which gives the same sequence in each run until it is seeded.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace platform {

namespace {
std::mt19937& generator()
{
    static std::mt19937 engine;
    return engine;
}
}

void Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the upper part of the tick count into the 32 bits kept.
    RandSeed(static_cast<std::uint32_t>(ticks ^ (ticks >> 32)));
}

void RandSeed(std::uint32_t seed)
{
    generator().seed(seed);
}

int Random(int n)
{
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

}
