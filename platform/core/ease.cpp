/*
 * Computes eased progress from a closed formula per curve, after clamping the input to 0..1.
 */
#include "platform/core/ease.h"

#include <algorithm>
#include <cmath>

namespace rt {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // The two halves meet at t = 0.5, where both give 0.5.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1;
      // u runs from -1 to 0; the curve peaks near 1.1 before settling at 1.
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(3.14159265f * t));
  }
  return t;
}

}  // namespace rt
