// A polygon collider from an outline in its object's space, either winding,
// concave allowed: the outline is split into convex pieces (at most 8 points
// each) that together cover it, so one collider may be several fixtures.
// An outline that can't be split (too few points, zero area, crossing edges)
// gives no pieces and one log line.
#pragma once

#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace rt {

class PolygonCollider : public ColliderOf<PolygonCollider> {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  // Why the outline gave no pieces; empty when it is fine.
  const std::string& error() const { return error_; }

  std::vector<Shape> LocalShapes() const override;

 private:
  std::vector<Vec2> points_;
  std::vector<std::vector<Vec2>> pieces_;  // convex, counter-clockwise, without the offset
  std::string error_;
};

}  // namespace rt
