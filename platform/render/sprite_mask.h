// A shape (its sprite's alpha, drawn at its object's transform) that cuts
// holes into the sprite renderers which ask for it (maskInteraction
// VisibleOutsideMask) and whose sorting position lies in the mask's range:
// from (backSortingLayerName, backSortingOrder) to (frontSortingLayerName,
// frontSortingOrder), both ends included. An empty layer name is the first
// (back) or last (front) sorting layer, so a new mask acts on everything.
//
// A plate's hole: the mask on the hole's object with both layers set to the
// plate's and the orders 0 (back) and 5 (front); the hole's rim is a sprite
// renderer on the same object at order 5 that does not ask to be masked.
#pragma once

#include <climits>
#include <string>

#include "platform/core/component.h"
#include "platform/render/sprite.h"

namespace rt {

class SpriteMask final : public ComponentOf<SpriteMask> {
 public:
  Sprite sprite;
  std::string frontSortingLayerName;
  int frontSortingOrder = SHRT_MAX;
  std::string backSortingLayerName;
  int backSortingOrder = SHRT_MIN;
};

}  // namespace rt
