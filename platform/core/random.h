// The game's one source of uniform random numbers. Seeded by whoever starts
// the runtime (a fixed seed in tests), never from the clock inside game code.
#pragma once

#include <cstdint>
#include <random>

namespace rt {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }

  // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1).
  float Value();

 private:
  std::mt19937_64 engine_;
};

}  // namespace rt
