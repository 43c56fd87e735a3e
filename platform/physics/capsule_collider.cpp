#include "platform/physics/capsule_collider.h"

#include <utility>

namespace rt {

void CapsuleCollider::SetSize(Vec2 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
  if (direction == direction_) return;
  direction_ = direction;
  ShapeChanged();
}

std::vector<Collider::Shape> CapsuleCollider::LocalShapes() const {
  if (!(size_.x > 0) || !(size_.y > 0)) return {};
  const bool vertical = direction_ == CapsuleDirection::Vertical;
  const float across = vertical ? size_.x : size_.y;
  const float along = vertical ? size_.y : size_.x;
  const float r = across * 0.5f;
  const float half = along * 0.5f - r;  // centre of each end circle, from the middle
  const Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  const Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
  const Vec2 c = offset();

  std::vector<Shape> out;
  Shape end;
  end.kind = Shape::Kind::Circle;
  end.radius = r;
  if (!(half > 1e-6f * along)) {
    end.center = c;
    out.push_back(end);
    return out;
  }
  end.center = c - axis * half;
  out.push_back(end);
  end.center = c + axis * half;
  out.push_back(end);
  Shape body;
  body.points = {c - axis * half - side * r, c - axis * half + side * r, c + axis * half + side * r,
                 c + axis * half - side * r};
  if (!vertical) std::swap(body.points[1], body.points[3]);  // keep counter-clockwise
  out.push_back(body);
  return out;
}

}  // namespace rt
