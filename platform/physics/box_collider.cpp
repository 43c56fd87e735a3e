#include "platform/physics/box_collider.h"

namespace rt {

void BoxCollider::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

std::vector<Collider::Shape> BoxCollider::LocalShapes() const {
  if (!(size_.x > 0) || !(size_.y > 0)) return {};
  const Vec2 h = size_ * 0.5f, c = offset();
  Shape s;
  s.points = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
  return {s};
}

}  // namespace rt
