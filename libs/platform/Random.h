#pragma once

#include <cstdint>

namespace platform {

// The program's one pseudo-random generator.
void Randomize();                 // seeds it from the clock
void RandSeed(std::uint32_t seed); // seeds it with a fixed value, for repeatable runs
int Random(int n);                // uniform in 0 .. n - 1; 0 when n is not positive

}
