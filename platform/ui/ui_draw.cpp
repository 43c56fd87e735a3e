/*
 * Works out pixel boxes, colour products and rectangles for the interface graphics from its
 * arguments alone, without shared state.
 */
#include "platform/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

namespace rt {

PixelBox ToPixelBox(const Affine& m, Rect local) {
  PixelBox box;
  const Vec2 centre = m.Apply({local.x + local.w * 0.5f, local.y + local.h * 0.5f});
  // (a, c) is where the local x axis lands and (b, d) the y axis; their lengths are the scales.
  const float sx = std::hypot(m.a, m.c), sy = std::hypot(m.b, m.d);
  const float w = local.w * sx, h = local.h * sy;
  box.rect = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  box.angle = std::atan2(m.c, m.a) * kRadToDeg;
  // Tiny angles left by rounding count as unrotated.
  if (std::fabs(box.angle) < 0.01f) box.angle = 0;
  box.scale = sx;
  // Local y runs up and pixel y down, so an unmirrored element has a negative determinant.
  box.flipX = m.a * m.d - m.b * m.c > 0;
  return box;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect CutRect(Rect r, FillMethod method, FillOrigin origin, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (method == FillMethod::Horizontal) {
    const float w = r.w * amount;
    return {origin == FillOrigin::Right ? r.x + r.w - w : r.x, r.y, w, r.h};
  }
  if (method == FillMethod::Vertical) {
    const float h = r.h * amount;
    // With y down, a fill from the bottom starts lower: a quarter of a box at y 20, 100 high, is y
    // 95, height 25.
    return {r.x, origin == FillOrigin::Top ? r.y : r.y + r.h - h, r.w, h};
  }
  return r;
}

Rect FitAspect(Rect r, float aspect) {
  if (aspect <= 0 || r.w <= 0 || r.h <= 0) return r;
  float w = r.w, h = r.w / aspect;
  // A square in 200 x 50 would be 200 high, so the height decides and it becomes 50 x 50.
  if (h > r.h) h = r.h, w = r.h * aspect;
  return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a size of zero, never a negative one.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

int TextureSize(float px) {
  // Written as a negation so that NaN gives 1 too.
  if (!(px > 1)) return 1;
  if (px <= 32) return static_cast<int>(std::ceil(px - 1e-3f));
  // Eight steps to each doubling: 100 becomes 108, while 64 stays 64 because the small subtraction
  // absorbs rounding.
  const float steps = std::ceil(std::log2(px) * 8 - 1e-3f);
  return std::min(4096, static_cast<int>(std::ceil(std::exp2(steps / 8) - 1e-3f)));
}

}  // namespace rt
