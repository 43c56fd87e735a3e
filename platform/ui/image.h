// An interface image: a sprite (SVG or PNG art, rasterised at the size it is
// drawn) tinted by a colour, or a plain colour block without one. It can be
// drawn whole, nine-sliced (corners kept, edges stretched) or filled: only
// the `fillAmount` part shows, cut horizontally or vertically from its
// origin side, or swept round the centre from its origin (a radial fill,
// clockwise unless told otherwise). `preserveAspect` fits the sprite inside
// the rectangle without stretching it.
#pragma once

#include "platform/core/component.h"
#include "platform/render/render_context.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace rt {

enum class ImageType { Simple, Sliced, Filled };

class Image final : public ComponentOf<Image>, public Graphic {
 public:
  Sprite sprite;  // art file or generated shape (its size and pivot are not used); empty draws a colour block
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  Insets border;           // sliced: borders in the sprite's own pixels
  float borderScale = 1;   // sliced: corners scaled by this times the canvas scale
  FillMethod fillMethod = FillMethod::Radial;
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1

  // Whether a point of `rect` (y up) lies in the shown part of a fill.
  static bool FillCovers(Rect rect, FillMethod method, FillOrigin origin, float amount, bool clockwise, Vec2 point);

  void DrawGraphic(RenderContext& ctx, const UiDrawState& state) const override;
  bool DrawsWithinRect() const override { return true; }

  // An image drawn at the size it had on the frame before (or not drawn on
  // the frame before) is settled: its art is rasterised at exactly that size
  // and copied 1:1. While its size changes (a scale tween) in a window it
  // shares sizes in steps; headless, where a run may draw only its last
  // frame, every image is settled, so a picture never depends on which
  // frames were drawn before it.
  bool settled() const { return settled_; }

 private:
  float fillAmount_ = 1;
  // The size drawn and the frame it was drawn on (the same in a frame's
  // rehearsal and its drawing).
  mutable Vec2 drawnSize_{-1, -1};
  mutable uint64_t drawnFrame_ = ~uint64_t{0};
  mutable bool settled_ = false;
  // The texture size for `px` drawn pixels.
  int ArtSize(float px) const;
};

}  // namespace rt
