#pragma once

#include <string>

#include "platform/physics/collider.h"

namespace rt {

// Any simple outline, concave allowed: split into convex pieces that together
// cover it (one logical collider, several fixtures).
class PolygonCollider : public ColliderOf<PolygonCollider> {
 public:
  std::vector<Vec2> points;
  void BuildShapes(std::vector<Shape>& out) const override;
  // Why the outline could not be used (empty when it could).
  const std::string& error() const { return error_; }

 private:
  mutable std::string error_;
};

}  // namespace rt
