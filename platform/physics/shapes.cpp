// The shapes of the concrete colliders.
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/polygon_collider.h"
#include "platform/physics/polygon_split.h"

namespace rt {

void CircleCollider::BuildShapes(std::vector<Shape>& out) const {
  Shape s;
  s.circle = true;
  s.radius = radius;
  out.push_back(s);
}

void BoxCollider::BuildShapes(std::vector<Shape>& out) const {
  Shape s;
  const float hx = size.x / 2, hy = size.y / 2;
  // Corners run counter-clockwise (y up) around the collider's own origin: a 2 by 1 box gives (-1,
  // -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
  s.points = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  out.push_back(s);
}

void CapsuleCollider::BuildShapes(std::vector<Shape>& out) const {
  Shape body;
  body.points = CapsuleOutline(a, b, radius, 1);  // the straight part as a box
  // An outline of fewer than three points encloses no area, so it is left out and the two end
  // circles alone form the capsule.
  if (body.points.size() >= 3) out.push_back(body);
  for (Vec2 end : {a, b}) {
    Shape cap;
    cap.circle = true;
    cap.centre = end;
    cap.radius = radius;
    out.push_back(cap);
  }
}

void PolygonCollider::BuildShapes(std::vector<Shape>& out) const {
  PolygonSplitResult split = SplitIntoConvex(points, 8);
  // Overwritten on every build, so it describes the latest split only; whatever pieces came back
  // are still added.
  error_ = split.error;
  for (auto& piece : split.pieces) {
    Shape s;
    s.points = std::move(piece);
    out.push_back(std::move(s));
  }
}

}  // namespace rt
