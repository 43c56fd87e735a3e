// Easing curves for tweens. Each maps progress 0..1 to eased progress with
// f(0) = 0 and f(1) = 1 (out-back overshoots in between).
#pragma once

namespace rt {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  OutBack,
  InCubic,
  OutCubic,
  InOutSine,
};

// The curve used when a tween names none.
constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace rt
