/*
 * Sizes and moves the render system's camera so that the configured view fills the device's safe
 * area, and gives it that view back on disable. The reference view is read from the settings on
 * each call, so restoring it needs no saved copy.
 */
#include "SafeCamera.h"

#include <algorithm>

#include "platform/core/data.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/render/camera2d.h"
#include "platform/render/render_system.h"

namespace {

struct Reference {
  float height, minWidth;
  rt::Vec2 centre;
};

Reference ReferenceView(const rt::Settings& s) {
  Reference r{s.Float("render.camera.height", 19.2f), s.Float("render.camera.minWidth", 0), {0, 0}};
  const rt::DataNode c = s.Node("render.camera.centre");
  if (c.IsArray() && c.Size() >= 2) r.centre = {c.At(0).AsFloat(), c.At(1).AsFloat()};
  return r;
}

}  // namespace

void SafeCamera::Fit(rt::Camera2D& camera, float height, float minWidth, rt::Vec2 centre, rt::Rect safe,
                     rt::Vec2 screen) {
  // An empty safe area or screen would lead to a division by zero below, so the reference view is
  // used as it is.
  if (safe.w <= 0 || safe.h <= 0 || screen.x <= 0 || screen.y <= 0 || height <= 0) {
    camera.height = height, camera.minWidth = minWidth, camera.centre = centre;
    return;
  }
  // World height shown inside the safe area, and what that makes of the whole output.
  const float shown = std::max(height, minWidth * safe.h / safe.w);
  // With a 1000x2000 screen, a 1000x1800 safe area at the bottom, height 18 and minWidth 0, this
  // is 100 pixels per unit: the camera height becomes 20 and the centre moves up by 1.
  const float pixelsPerUnit = safe.h / shown;
  camera.height = screen.y / pixelsPerUnit;
  // The minimum width is already counted in `shown`.
  camera.minWidth = 0;
  const rt::Vec2 offset{safe.x + safe.w / 2 - screen.x / 2, safe.y + safe.h / 2 - screen.y / 2};
  camera.centre = centre - offset / pixelsPerUnit;
}

void SafeCamera::Apply() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!render) return;
  const Reference ref = ReferenceView(settings());
  const rt::Device& device = rt::Device::Of(runtime());
  Fit(render->camera(), ref.height, ref.minWidth, ref.centre, device.safeArea(), device.screenSize());
}

void SafeCamera::OnDisable() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!render) return;
  const Reference ref = ReferenceView(settings());
  rt::Camera2D& camera = render->camera();
  camera.height = ref.height, camera.minWidth = ref.minWidth, camera.centre = ref.centre;
}
