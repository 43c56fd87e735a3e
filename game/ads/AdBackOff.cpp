/*
 * Computes a capped exponential wait from the failure count and the settings.
 */
#include "game/ads/AdBackOff.h"

#include <algorithm>
#include <cmath>

#include "platform/core/settings.h"

float AdBackOff::NextDelay(const rt::Settings& s) {
  const float first = std::max(0.1f, s.Float("ads.retry.firstSeconds", 4.0f));
  const float factor = std::max(1.0f, s.Float("ads.retry.factor", 2.0f));
  const float cap = std::max(first, s.Float("ads.retry.maxSeconds", 240.0f));
  // With the fallback values: 4, 8, 16, 32, 64, 128, then 240 seconds.
  const float delay = std::min(cap, first * std::pow(factor, static_cast<float>(std::min(failures_, 30))));
  ++failures_;
  return delay;
}
