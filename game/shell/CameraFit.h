// Keeps the world clear of the interface while the safe area shrinks: when
// banners (or a notch) take room at the top or bottom, the interface moves
// inwards by that room, and the world camera shows a little more and moves so
// that the band of the world the screen is built around (KeepHalfHeight of
// the screen's height above and below the middle) moves inwards as much. The
// backdrop grows with the view so it still covers the whole screen. The
// camera goes back as it was when the screen goes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace rt {
class Object;
}

class CameraFit : public rt::ComponentOf<CameraFit> {
 public:
  rt::Ref<rt::Object> Backdrop;  // scaled and moved with the view (screen data)
  float KeepHalfHeight = 0.5f;    // fraction of the screen's height (screen data)

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Fit();
  bool started_ = false;
  float height_ = 0, minWidth_ = 0;
  rt::Vec2 centre_{};
  rt::Vec3 backdropScale_{1, 1, 1};
};
