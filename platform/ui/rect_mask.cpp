/*
 * Takes the clip from the pixel bounds of the element's RectTransform.
 */
#include "platform/ui/rect_mask.h"

#include <limits>

#include "platform/ui/rect_transform.h"

namespace rt {

Rect RectMask::pixelClip() const {
  if (const auto* r = GetComponent<RectTransform>()) return r->pixelBounds();
  // A quarter of the maximum, so that 2 * big stays finite.
  const float big = std::numeric_limits<float>::max() / 4;
  return {-big, -big, 2 * big, 2 * big};
}

}  // namespace rt
