// A capsule: the points within `radius` of the segment a-b (local units, the
// offset added). Made of a circle at each end and the box between them, so
// the ends are exactly round; with a == b it is a circle.
#pragma once

#include "platform/physics/collider.h"

namespace rt {

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  Vec2 a{-0.5f, 0}, b{0.5f, 0};
  float radius = 0.25f;
  void BuildShapes(std::vector<Shape>& out) const override;
};

}  // namespace rt
