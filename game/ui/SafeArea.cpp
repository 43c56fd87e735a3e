/*
 * Turns the device's safe area into anchors each frame, so a change of insets or screen size is
 * picked up without an event.
 */
#include "SafeArea.h"

#include "platform/device/device.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"

void SafeArea::Apply() {
  rt::RectTransform* r = GetComponent<rt::RectTransform>();
  if (!r) return;
  const rt::Device& device = rt::Device::Of(runtime());
  safe = device.safeArea();
  rt::SafeArea::Anchors(safe, device.screenSize(), minAnchor, maxAnchor);
  // The anchors are written only when they differ, which spares a needless layout change on every
  // frame.
  if (!(minAnchor == r->anchorMin()) || !(maxAnchor == r->anchorMax())) r->SetAnchors(minAnchor, maxAnchor);
}
