// Keeps an element's anchors on the device's safe area, every frame, so what
// it holds stays clear of notches and rounded corners. Put it on a stretched
// panel directly under a canvas. Without a notch (the desktop, unless
// "device.safeArea" simulates one) the anchors are (0, 0) and (1, 1).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class SafeArea final : public ComponentOf<SafeArea> {
 public:
  // The anchors of `safe` (pixels from the lower-left corner) on a screen of `screen` pixels.
  static void Anchors(Rect safe, Vec2 screen, Vec2& min, Vec2& max);

  // Reads the safe area and sets the anchors (the interface system calls it each frame).
  void Apply();
  void OnEnable() override { Apply(); }
};

}  // namespace rt
