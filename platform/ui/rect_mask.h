// Clips the elements below it to its rectangle: nothing outside is drawn,
// and nothing outside takes the pointer (a scroll view's viewport).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace rt {

class RectMask final : public ComponentOf<RectMask> {
 public:
  // The clip in output pixels (the bounds of its element; everything when it has none).
  Rect pixelClip() const;
};

}  // namespace rt
