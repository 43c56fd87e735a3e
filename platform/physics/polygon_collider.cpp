/*
 * Turns the outline in points into convex shapes, splitting lazily and caching the result for both
 * BuildShapes() and error().
 */
#include "platform/physics/polygon_collider.h"

#include "platform/core/log.h"
#include "platform/physics/polygon_split.h"

namespace rt {

void PolygonCollider::Split() const {
  // The flag matters for an empty outline: it equals the initial splitOf_, so comparison alone
  // would skip the split and leave error_ empty.
  if (split_ && splitOf_ == points) return;
  split_ = true;
  splitOf_ = points;
  PolygonSplitResult result = SplitIntoConvex(points, 8);
  pieces_ = std::move(result.pieces);
  error_ = std::move(result.error);
  if (!error_.empty())
    Log::Write("PolygonCollider: outline of " + std::to_string(points.size()) + " points refused: " + error_);
}

const std::string& PolygonCollider::error() const {
  Split();
  return error_;
}

void PolygonCollider::BuildShapes(std::vector<Shape>& out) const {
  Split();
  for (const auto& piece : pieces_) {
    Shape s;
    s.points.reserve(piece.size());
    for (Vec2 p : piece) s.points.push_back(p + offset);
    out.push_back(std::move(s));
  }
}

}  // namespace rt
