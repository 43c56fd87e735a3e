// A polygon from any simple outline in its object's local units, either
// winding, concave allowed: split into convex pieces (at most 8 points each)
// that together cover it, so one collider may be several fixtures. An outline
// that can't be split (too few points, zero area, crossing edges) gives no
// pieces, error() says why and one log line is written.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace rt {

class PolygonCollider : public ColliderOf<PolygonCollider> {
 public:
  std::vector<Vec2> points;
  void BuildShapes(std::vector<Shape>& out) const override;
  // Why the outline could not be used; empty when it could.
  const std::string& error() const;

 private:
  void Split() const;
  // The split of `points`, made again when they change.
  mutable std::vector<Vec2> splitOf_;
  mutable bool split_ = false;
  mutable std::vector<std::vector<Vec2>> pieces_;
  mutable std::string error_;
};

}  // namespace rt
