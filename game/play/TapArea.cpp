/*
 * Recomputes a button's tap radius on each update from the camera's zoom and the object's scale,
 * with the radius held at start as the floor.
 */
#include "TapArea.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"

void TapArea::OnStart() {
  if (rt::Button* b = GetComponent<rt::Button>()) base_ = b->worldRadius;
}

void TapArea::OnUpdate() {
  rt::Button* b = GetComponent<rt::Button>();
  const rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!b || !render) return;  // no screen, no pixels to measure
  const rt::Camera2D& camera = render->camera();
  const rt::Vec2 at = object().position().xy();
  const float pixelsPerUnit = rt::Distance(camera.WorldToPixel(at), camera.WorldToPixel(at + rt::Vec2{1, 0}));
  const float scale = std::fabs(object().lossyScale().x);
  if (!(pixelsPerUnit > 0) || !(scale > 0)) return;
  const float radiusPixels = 0.5f * minDp * rt::Device::Of(runtime()).pixelsPerDp();
  // Example: 48 dp at 3 pixels per dp is a 72-pixel radius; at 100 pixels per unit and scale 0.01
  // that is 72 local units.
  b->worldRadius = std::max(base_, radiusPixels / (pixelsPerUnit * scale));
}
