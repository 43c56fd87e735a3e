// An axis-aligned box in its object's space (it turns with the object).
#pragma once

#include "platform/physics/collider.h"

namespace rt {

class BoxCollider : public ColliderOf<BoxCollider> {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

  std::vector<Shape> LocalShapes() const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace rt
