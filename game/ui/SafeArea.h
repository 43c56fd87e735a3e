// Keeps its interface rectangle inside the device's safe area (clear of
// notches, rounded corners and whatever else the device layer keeps out),
// every frame: its anchors become the safe area's corners as fractions of the
// screen. Put it on a stretched element right under a canvas and build the
// screen's buttons and labels inside it.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

class SafeArea : public rt::ComponentOf<SafeArea> {
 public:
  rt::Rect safe;         // the device's safe area, pixels from the lower-left corner
  rt::Vec2 minAnchor;    // lower-left anchor, a fraction of the screen
  rt::Vec2 maxAnchor{1, 1};  // upper-right anchor

  void OnEnable() override { Apply(); }
  void OnUpdate() override { Apply(); }

 private:
  void Apply();
};
