/*
 * Emits a circle for each end and a rectangle joining them, with the offset added to both end
 * points.
 */
#include "platform/physics/capsule_collider.h"

namespace rt {

void CapsuleCollider::BuildShapes(std::vector<Shape>& out) const {
  if (!(radius > 0)) return;
  const Vec2 p = a + offset, q = b + offset;
  Shape end;
  end.circle = true;
  end.radius = radius;
  end.centre = p;
  out.push_back(end);
  const float length = Distance(p, q);
  // Coinciding ends need just the one circle, and returning here keeps the division by length
  // below away from zero.
  if (!(length > 1e-6f * radius)) return;
  end.centre = q;
  out.push_back(end);
  const Vec2 along = (q - p) / length;
  const Vec2 side = Vec2{-along.y, along.x} * radius;
  Shape body;
  body.points = {p - side, q - side, q + side, p + side};  // counter-clockwise
  out.push_back(std::move(body));
}

}  // namespace rt
