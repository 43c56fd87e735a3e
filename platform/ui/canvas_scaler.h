// Scales a canvas with the screen: the layout is made for a reference
// resolution, and the scale blends matching the screen's width (match 0)
// and its height (match 1). The blend is taken in log space, so a screen
// twice as wide and half as high as the reference scales by 1 at match 0.5.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class CanvasScaler final : public ComponentOf<CanvasScaler> {
 public:
  // Zero: the setting "ui.referenceResolution" ([1080, 1920]).
  Vec2 referenceResolution{0, 0};
  float matchWidthOrHeight = 0;

  Vec2 reference() const;
  float ScaleFactor(Vec2 screen) const { return ScaleFor(screen, reference(), matchWidthOrHeight); }
  // 2 ^ lerp(log2(screen.x / reference.x), log2(screen.y / reference.y), match)
  static float ScaleFor(Vec2 screen, Vec2 reference, float match);

 private:
  mutable Vec2 fromSettings_{};
};

}  // namespace rt
