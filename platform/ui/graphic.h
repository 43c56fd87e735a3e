// Something an interface element shows: an image or a text. A graphic that
// is a raycast target takes the pointer over its rectangle (and hands it up to
// the button, slider or list above it), so it also hides whatever lies under
// it from the pointer.
#pragma once

#include "platform/core/math.h"

namespace rt {

class RenderContext;

// Where and how one element is drawn this frame.
struct UiDrawState {
  Affine localToPixel;  // the element's space to output pixels, press effect included
  Rect rect;            // the element's rectangle in its own space
  Color tint;           // multiplied into the graphic's colour (a disabled button dims its labels)
};

class Graphic {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  virtual ~Graphic() = default;
  virtual void DrawGraphic(RenderContext& ctx, const UiDrawState& state) const = 0;
  // Draws nothing outside its rectangle (so a part of the frame drawn alone
  // that its rectangle misses can pass it by).
  virtual bool DrawsWithinRect() const { return false; }
};

}  // namespace rt
