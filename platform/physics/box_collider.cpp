/*
 * Turns the size into one counter-clockwise rectangle around the offset; a zero, negative or NaN
 * side adds no shape.
 */
#include "platform/physics/box_collider.h"

namespace rt {

void BoxCollider::BuildShapes(std::vector<Shape>& out) const {
  if (!(size.x > 0) || !(size.y > 0)) return;
  const Vec2 h = size * 0.5f, c = offset;
  Shape s;
  s.points = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
  out.push_back(std::move(s));
}

}  // namespace rt
