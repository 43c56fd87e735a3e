#include "platform/physics/circle_collider.h"

namespace rt {

void CircleCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

std::vector<Collider::Shape> CircleCollider::LocalShapes() const {
  if (!(radius_ > 0)) return {};
  Shape s;
  s.kind = Shape::Kind::Circle;
  s.center = offset();
  s.radius = radius_;
  return {s};
}

}  // namespace rt
