#include "platform/core/random.h"

namespace rt {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely, whatever the span.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = engine_(); while (v >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(v % span));
}

float Random::Value() {
  return static_cast<float>((engine_() >> 40) * (1.0 / 16777216.0));  // 24 bits: exact in a float
}

float Random::Range(float min, float max) {
  const float t = static_cast<float>((engine_() >> 40) * (1.0 / 16777215.0));
  return min + (max - min) * t;
}

}  // namespace rt
