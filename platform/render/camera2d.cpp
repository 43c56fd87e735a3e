/*
 * Converts between world units and output pixels, with the scale derived from the height in view.
 */
#include "platform/render/camera2d.h"

#include <algorithm>

namespace rt {

float Camera2D::viewHeight() const {
  if (output_.x <= 0 || output_.y <= 0 || minWidth <= 0) return height;
  // With height 19.2, minWidth 10.8 and a 1080x2400 output, 10.8 * 2400 / 1080 = 24 units are
  // shown.
  return std::max(height, minWidth * output_.y / output_.x);
}

Vec2 Camera2D::WorldToPixel(Vec2 world) const {
  const float ppu = pixelsPerUnit();
  return {output_.x * 0.5f + (world.x - centre.x) * ppu, output_.y * 0.5f - (world.y - centre.y) * ppu};
}

Vec2 Camera2D::PixelToWorld(Vec2 pixel) const {
  const float ppu = pixelsPerUnit();
  // Without a usable scale the centre is returned, avoiding a division by zero.
  if (ppu <= 0) return centre;
  return {centre.x + (pixel.x - output_.x * 0.5f) / ppu, centre.y - (pixel.y - output_.y * 0.5f) / ppu};
}

Rect Camera2D::visibleWorld() const {
  const float h = viewHeight(), w = viewWidth();
  return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

}  // namespace rt
