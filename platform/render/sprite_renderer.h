// Draws a sprite at its object's transform. Draw order: sorting layer (the
// order of settings "render.sortingLayers"), then order in layer, then
// creation order. A renderer that asks to be hidden inside masks
// (VisibleOutsideMask) gets holes wherever a SpriteMask whose range holds its
// layer and order covers it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace rt {

enum class MaskInteraction { None, VisibleOutsideMask };

class SpriteRenderer final : public ComponentOf<SpriteRenderer> {
 public:
  Sprite sprite;
  Color color{1, 1, 1, 1};  // tint, alpha included
  bool flipX = false, flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  MaskInteraction maskInteraction = MaskInteraction::None;

  // The four corners of the sprite in the world (lower-left, lower-right, upper-right, upper-left).
  void WorldCorners(Vec2 out[4]) const;
  // World rectangle around the corners.
  Rect WorldBounds() const;
};

}  // namespace rt
