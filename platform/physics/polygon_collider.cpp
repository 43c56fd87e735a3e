#include "platform/physics/polygon_collider.h"

#include "platform/core/log.h"
#include "platform/physics/polygon_split.h"

namespace rt {

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  PolygonSplitResult split = SplitIntoConvex(points_, 8);
  pieces_ = std::move(split.pieces);
  error_ = std::move(split.error);
  if (!error_.empty()) Log::Write("PolygonCollider: outline of " + std::to_string(points_.size()) + " points refused: " + error_);
  ShapeChanged();
}

std::vector<Collider::Shape> PolygonCollider::LocalShapes() const {
  std::vector<Shape> out;
  out.reserve(pieces_.size());
  const Vec2 c = offset();
  for (const auto& piece : pieces_) {
    Shape s;
    s.points.reserve(piece.size());
    for (Vec2 p : piece) s.points.push_back(p + c);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace rt
