// Small drawing arithmetic shared by the interface graphics: where an
// element's rectangle lands in output pixels, colour products, cut and fitted
// rectangles.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/render_context.h"

namespace rt {

struct PixelBox {
  Rect rect;          // unrotated box in pixels, centred where the element's centre lands
  float angle = 0;    // clockwise on screen, degrees
  float scale = 1;    // pixels per unit of the element's space (along its x axis)
  bool flipX = false; // the element is mirrored
};

PixelBox ToPixelBox(const Affine& localToPixel, Rect local);
Color Multiply(Color a, Color b);
// The part of `r` (pixels, y down) a horizontal or vertical fill shows.
Rect CutRect(Rect r, FillMethod method, FillOrigin origin, float amount);
// The largest rectangle of the given aspect (w / h) centred in `r`.
Rect FitAspect(Rect r, float aspect);
Rect Intersect(Rect a, Rect b);
// The pixel size to rasterise art at for a box `px` wide: whole pixels up to
// 32, then steps of about 9%, so a growing or shrinking element reuses a few
// textures instead of making one per frame.
int TextureSize(float px);

}  // namespace rt
