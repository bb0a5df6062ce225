#pragma once
// The process-wide random source of the animations. Seeded once from the
// system on first use; tests seed it to get a repeatable field. Used from the
// event loop only.

#include <cstdint>

namespace vesk::tui {

// Uniform in [0, 1).
double randomUnit();
// Uniform in [0, n); 0 when n <= 0.
int randomInt(int n);
void seedRandom(std::uint64_t seed);

}  // namespace vesk::tui
