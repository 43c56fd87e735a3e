// A circle; under a non-uniform scale the radius follows the larger axis.
#pragma once

#include "platform/physics/collider.h"

namespace rt {

class CircleCollider : public ColliderOf<CircleCollider> {
 public:
  float radius = 0.5f;
  void BuildShapes(std::vector<Shape>& out) const override;
};

}  // namespace rt
