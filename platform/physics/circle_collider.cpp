/*
 * Emits a single circle at the offset; a zero, negative or NaN radius emits nothing.
 */
#include "platform/physics/circle_collider.h"

namespace rt {

void CircleCollider::BuildShapes(std::vector<Shape>& out) const {
  if (!(radius > 0)) return;
  Shape s;
  s.circle = true;
  s.centre = offset;
  s.radius = radius;
  out.push_back(std::move(s));
}

}  // namespace rt
