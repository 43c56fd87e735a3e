// Keeps a backdrop covering all that is in view without stretching its art:
// a world sprite on its object covers the camera's view (centred on it), an
// interface element covers its parent's rectangle. What does not fit the
// screen's shape is cut off evenly on both sides.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

class CoverFit : public rt::ComponentOf<CoverFit> {
 public:
  float aspect = 1080.0f / 1920.0f;  // width / height of the art

  // The smallest size of `aspect` that covers `view`.
  static rt::Vec2 Cover(rt::Vec2 view, float aspect);

  void OnEnable() override { Fit(); }
  void OnUpdate() override { Fit(); }

 private:
  void Fit();
};
