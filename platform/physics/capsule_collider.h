// A capsule: a box of `size` with fully rounded ends on its long axis (the
// vertical axis unless `direction` says horizontal). Made of two circles and
// the box between them, so the ends are exactly round. A size whose long side
// is not longer than the short one gives a circle.
#pragma once

#include "platform/physics/collider.h"

namespace rt {

enum class CapsuleDirection { Vertical, Horizontal };

class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  CapsuleDirection direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction);

  std::vector<Shape> LocalShapes() const override;

 private:
  Vec2 size_{0.5f, 1};
  CapsuleDirection direction_ = CapsuleDirection::Vertical;
};

}  // namespace rt
