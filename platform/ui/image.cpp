/*
 * Draws an interface image: the element's rectangle becomes a pixel box, anything that would not
 * show is dropped early, and the rest is painted as a flat colour block or as a texture, whole,
 * nine-sliced or partly filled. The size and frame of the last draw live in mutable members, and
 * the settled flag comes from them. ArtSize reads that flag, so it has to be brought up to date
 * before a texture is requested. The fill test for points stands apart and uses no drawing state.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/ui/ui_draw.h"

namespace rt {

// NaN becomes 0 first, because every comparison with it is false and std::clamp would let it
// through.
void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f); }

bool Image::FillCovers(Rect r, FillMethod method, FillOrigin origin, float amount, bool clockwise, Vec2 p) {
  if (!r.Contains(p) || r.w <= 0 || r.h <= 0) return false;
  if (amount >= 1) return true;
  if (amount <= 0) return false;
  const float u = (p.x - r.x) / r.w, v = (p.y - r.y) / r.h;  // 0..1, v up
  switch (method) {
    case FillMethod::Horizontal:
      return (origin == FillOrigin::Right ? 1 - u : u) <= amount;
    case FillMethod::Vertical:
      return (origin == FillOrigin::Top ? 1 - v : v) <= amount;
    case FillMethod::Radial: {
      // Angle from the origin's direction, turning the way the sweep goes.
      const float dx = u - 0.5f, dy = v - 0.5f;
      // The exact centre has no direction, so it belongs to any fill above 0.
      if (dx == 0 && dy == 0) return true;
      float start = 0;  // direction of the origin, counter-clockwise from +x
      switch (origin) {
        case FillOrigin::Right: start = 0; break;
        case FillOrigin::Top: start = 90; break;
        case FillOrigin::Left: start = 180; break;
        case FillOrigin::Bottom: start = 270; break;
      }
      // The offsets are fractions of the rectangle, so a corner lies at 45 degrees even when the
      // sides differ.
      const float at = std::atan2(dy, dx) * kRadToDeg;
      float turn = clockwise ? start - at : at - start;
      turn = std::fmod(turn, 360.0f);
      // fmod keeps the sign of its input. Origin Bottom, counter-clockwise, a point straight
      // right: 0 - 270 = -270, which becomes 90, so it shows from an amount of 0.25.
      if (turn < 0) turn += 360.0f;
      return turn <= amount * 360.0f;
    }
  }
  return false;
}

int Image::ArtSize(float px) const {
  // Fitting the aspect can shrink a side below half a pixel, which would round to 0, hence the
  // minimum of 1.
  return settled_ ? std::max(1, static_cast<int>(std::lround(px))) : TextureSize(px);
}

void Image::DrawGraphic(RenderContext& ctx, const UiDrawState& state) const {
  const PixelBox box = ToPixelBox(state.localToPixel, state.rect);
  if (box.rect.w < 0.5f || box.rect.h < 0.5f) return;
  const Color tint = Multiply(color, state.tint);
  if (tint.a <= 0) return;
  if (type == ImageType::Filled && fillAmount_ <= 0) return;

  if (sprite.empty()) {
    if (type == ImageType::Filled && fillAmount_ < 1 && fillMethod != FillMethod::Radial) {
      ctx.FillRect(CutRect(box.rect, fillMethod, fillOrigin, fillAmount_), tint);
      return;
    }
    ctx.FillRect(box.rect, tint);
    return;
  }

  Rect dst = box.rect;
  const Vec2 size{dst.w, dst.h};
  // Only the first draw of a frame decides. A second one would find its own frame number stored
  // and always come out settled.
  if (const uint64_t frame = time().frameCount; frame != drawnFrame_) {
    settled_ = ctx.headless() || drawnFrame_ + 1 != frame || size == drawnSize_;
    drawnSize_ = size;
    drawnFrame_ = frame;
  }
  // Settled, upright art is made at the whole-pixel size it covers and drawn
  // there, so its pixels are copied 1:1.
  auto snap = [&](Rect r, const TextureRef& t) {
    // A turned box, or a texture of another size (a shared step), keeps its rectangle, since
    // snapping would change the size drawn.
    if (!t || std::abs(box.angle) > 0.01f || t->width() != std::lround(r.w) || t->height() != std::lround(r.h)) return r;
    return Rect{std::round(r.x), std::round(r.y), static_cast<float>(t->width()), static_cast<float>(t->height())};
  };
  TextureRef tex;
  if (const ShapeArt* shape = sprite.shape()) {
    if (preserveAspect) {
      const Rect b = shape->Bounds();
      if (b.w > 0 && b.h > 0) dst = FitAspect(dst, b.w / b.h);
    }
    tex = ctx.ShapeTexture(*shape, ArtSize(dst.w), ArtSize(dst.h));
    dst = snap(dst, tex);
  } else if (type == ImageType::Sliced) {
    tex = ctx.LoadTexture(sprite.path());
  } else {
    if (preserveAspect) {
      // The art's own shape, from its size (an SVG's header: nothing rasterised).
      const Vec2 natural = ctx.ArtSize(sprite.path());
      if (natural.x > 0 && natural.y > 0) dst = FitAspect(dst, natural.x / natural.y);
    }
    tex = ctx.LoadTexture(sprite.path(), ArtSize(dst.w), ArtSize(dst.h));
    dst = snap(dst, tex);
  }
  if (!tex) return;

  switch (type) {
    case ImageType::Simple:
      ctx.DrawTexture(tex.get(), {}, dst, tint, box.angle, box.flipX, false);
      break;
    case ImageType::Sliced:
    {
      // Borders are given in the sprite's own units; the texture holds them at the screen's density.
      const float d = ctx.pixelDensity() > 0 ? ctx.pixelDensity() : 1;
      const Insets texBorder{border.left * d, border.top * d, border.right * d, border.bottom * d};
      // Whole-pixel edges and borders leave no seams between the nine pieces.
      const float x0 = std::round(dst.x), y0 = std::round(dst.y);
      // The far edge is rounded, not the width: x 10.4 and width 20.3 give edges 10 and 31, so 21
      // pixels.
      dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
      float perUnit = borderScale * box.scale;  // pixels per unit of the sprite
      const float widest = std::max({border.left, border.right, border.top, border.bottom});
      // The widest border becomes a whole number of pixels, at least 1: 12 units at 1.3 are 15.6,
      // so 16, and perUnit becomes 16 / 12.
      if (widest > 0) perUnit = std::max(1.0f, std::round(widest * perUnit)) / widest;
      ctx.DrawTextureSliced(tex.get(), texBorder, dst, tint, perUnit / d,
                            std::abs(box.angle) <= 0.01f && settled_);
    }
      break;
    case ImageType::Filled:
      ctx.DrawTextureFilled(tex.get(), dst, tint, fillMethod, fillOrigin, fillAmount_, fillClockwise);
      break;
  }
}

}  // namespace rt
