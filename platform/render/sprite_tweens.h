// Tweens of sprite renderers (built on the runtime's tween library).
#pragma once

#include "platform/core/tweens.h"
#include "platform/render/sprite_renderer.h"

namespace rt {

// Fades the renderer's alpha to `alpha` over `duration` seconds.
inline Tween& FadeSprite(Tweens& tweens, SpriteRenderer& sr, float alpha, float duration) {
  SpriteRenderer* s = &sr;
  return tweens.Value(
      sr, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, alpha, duration);
}

}  // namespace rt
