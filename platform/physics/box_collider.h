// A box of `size` centred on the offset, turning with its object.
#pragma once

#include "platform/physics/collider.h"

namespace rt {

class BoxCollider : public ColliderOf<BoxCollider> {
 public:
  Vec2 size{1, 1};
  void BuildShapes(std::vector<Shape>& out) const override;
};

}  // namespace rt
