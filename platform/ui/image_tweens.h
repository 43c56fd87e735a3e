// Tweens of interface images (built on the runtime's tween library).
#pragma once

#include "platform/core/tweens.h"
#include "platform/ui/image.h"

namespace rt {

// Moves the image's fill amount to `amount` over `duration` seconds.
inline Tween& FillImage(Tweens& tweens, Image& image, float amount, float duration) {
  Image* i = &image;
  return tweens.Value(
      image, [i] { return i->fillAmount(); }, [i](float v) { i->SetFillAmount(v); }, amount, duration);
}

}  // namespace rt
