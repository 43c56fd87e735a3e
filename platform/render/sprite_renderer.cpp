/*
 * Places a sprite's rectangle in the world: WorldCorners transforms its four corners, and
 * WorldBounds puts an upright box around them.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>

#include "platform/core/object.h"

namespace rt {

void SpriteRenderer::WorldCorners(Vec2 out[4]) const {
  const Affine m = object().localToWorld();
  // The pivot lands on the object's origin: size 2 with pivot 0.5 spans -1 to 1 before the
  // transform.
  const float x0 = -sprite.pivot.x * sprite.size.x, y0 = -sprite.pivot.y * sprite.size.y;
  const float x1 = x0 + sprite.size.x, y1 = y0 + sprite.size.y;
  out[0] = m.Apply({x0, y0}), out[1] = m.Apply({x1, y0}), out[2] = m.Apply({x1, y1}), out[3] = m.Apply({x0, y1});
}

Rect SpriteRenderer::WorldBounds() const {
  Vec2 c[4];
  WorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace rt
