// Fits the world's reference view (the camera's configured height, minimum
// width and centre) into the device's safe area instead of the whole screen,
// every frame, so the board and the worker never sit under a notch or a
// banner. The camera outlives screens: it gets its configured view back when
// this screen goes.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class Camera2D;
}

class SafeCamera : public rt::ComponentOf<SafeCamera> {
 public:
  // The view for a reference `height`, `minWidth` and `centre` shown inside
  // `safe` (pixels from the lower-left corner) of a `screen`-sized output.
  static void Fit(rt::Camera2D& camera, float height, float minWidth, rt::Vec2 centre, rt::Rect safe, rt::Vec2 screen);

  void OnEnable() override { Apply(); }
  void OnUpdate() override { Apply(); }
  void OnDisable() override;

 private:
  void Apply();
};
