/*
 * Turns the device's safe rectangle into fractions of the screen and writes them as the element's
 * anchors, but only when they differ from the present ones.
 */
#include "platform/ui/safe_area.h"

#include "platform/device/device.h"
#include "platform/ui/rect_transform.h"

namespace rt {

void SafeArea::Anchors(Rect safe, Vec2 screen, Vec2& min, Vec2& max) {
  // A screen without a size gives full stretch instead of a division by zero.
  if (screen.x <= 0 || screen.y <= 0) {
    min = {0, 0}, max = {1, 1};
    return;
  }
  min = {safe.x / screen.x, safe.y / screen.y};
  max = {(safe.x + safe.w) / screen.x, (safe.y + safe.h) / screen.y};
}

void SafeArea::Apply() {
  RectTransform* r = GetComponent<RectTransform>();
  if (!r) return;
  const Device& device = Device::Of(runtime());
  Vec2 min, max;
  Anchors(device.safeArea(), device.screenSize(), min, max);
  if (!(min == r->anchorMin()) || !(max == r->anchorMax())) r->SetAnchors(min, max);
}

}  // namespace rt
