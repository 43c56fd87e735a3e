// A circle collider; under a non-uniform scale the radius follows the larger axis.
#pragma once

#include "platform/physics/collider.h"

namespace rt {

class CircleCollider : public ColliderOf<CircleCollider> {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  std::vector<Shape> LocalShapes() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace rt
