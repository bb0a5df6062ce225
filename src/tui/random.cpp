// The process-wide random source of the animations.
#include "tui/random.hpp"

#include <cmath>
#include <random>

namespace vesk::tui {

namespace {

std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}

}  // namespace

double randomUnit() {
  // The standard distribution may round up to 1 itself; keep the interval open.
  const double u = std::uniform_real_distribution<double>(0.0, 1.0)(engine());
  return u < 1.0 ? u : std::nextafter(1.0, 0.0);
}

int randomInt(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine());
}

void seedRandom(std::uint64_t seed) { engine().seed(seed); }

}  // namespace vesk::tui
