#pragma once

#include "platform/physics/collider.h"

namespace rt {

// A rounded bar from `a` to `b` (local units) with the given radius.
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  Vec2 a{-0.5f, 0}, b{0.5f, 0};
  float radius = 0.25f;
  void BuildShapes(std::vector<Shape>& out) const override;
};

}  // namespace rt
