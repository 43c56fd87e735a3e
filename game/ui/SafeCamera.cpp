/*
 * Computes a camera height and centre each frame so that the free band of the reference view lands
 * on the free band of the screen. Apply gathers the settings, safe area and canvas scale, and Fit
 * does the arithmetic without keeping state. OnDisable writes the configured view back, since the
 * camera is shared with other screens.
 */
#include "SafeCamera.h"

#include <algorithm>

#include "platform/core/data.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/render/camera2d.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"

namespace {

constexpr float kReferenceCanvasHeight = 1920;

SafeCamera::View ReferenceView(const rt::Settings& s) {
  SafeCamera::View v{s.Float("render.camera.height", 19.2f), s.Float("render.camera.minWidth", 0), {0, 0}};
  const rt::DataNode c = s.Node("render.camera.centre");
  if (c.IsArray() && c.Size() >= 2) v.centre = {c.At(0).AsFloat(), c.At(1).AsFloat()};
  return v;
}

}  // namespace

void SafeCamera::Fit(rt::Camera2D& camera, const View& view, rt::Rect safe, rt::Vec2 screen, float canvasScale,
                     float top, float bottom) {
  const float unitsPerCanvas = view.height / kReferenceCanvasHeight;
  const float bandWorld = view.height - (top + bottom) * unitsPerCanvas;  // free band of the reference view
  const float bandPixels = safe.h - (top + bottom) * canvasScale;         // what is free on this screen
  // With no room left, or a size not yet known, the reference view is used as it stands; this also
  // keeps the divisions below away from zero.
  if (safe.w <= 0 || bandPixels <= 0 || bandWorld <= 0 || screen.x <= 0 || screen.y <= 0) {
    camera.height = view.height, camera.minWidth = view.minWidth, camera.centre = view.centre;
    return;
  }
  // Example: height 19.2 with bands of 200 and 300 leaves 14.2 world units; a safe height of 1778
  // at scale 1 leaves 1278 pixels, so 90 pixels per unit.
  float pixelsPerUnit = bandPixels / bandWorld;
  // The smaller scale wins, so the minimum width still fits between the safe area's sides.
  if (view.minWidth > 0) pixelsPerUnit = std::min(pixelsPerUnit, safe.w / view.minWidth);
  camera.height = screen.y / pixelsPerUnit;
  // The width is already accounted for in the scale, so the camera must not apply a minimum of its
  // own on top.
  camera.minWidth = 0;
  // The band's middle (world, pixels from the lower-left) lands on the free band's middle.
  const float bandMiddleWorld = view.centre.y - view.height / 2 + bottom * unitsPerCanvas + bandWorld / 2;
  const float bandMiddlePixel = safe.y + bottom * canvasScale + bandPixels / 2;
  // The camera's centre shows at the screen's middle, so it is shifted against the band's offset:
  // a band middle 90 pixels above it, at 90 pixels per unit, puts the centre one unit below the
  // band's world middle.
  camera.centre = {view.centre.x - (safe.x + safe.w / 2 - screen.x / 2) / pixelsPerUnit,
                   bandMiddleWorld - (bandMiddlePixel - screen.y / 2) / pixelsPerUnit};
}

void SafeCamera::Apply() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!render) return;
  const rt::Device& device = rt::Device::Of(runtime());
  const rt::Canvas* canvas = Interface.get();
  const float scale = canvas ? canvas->scaleFactor() : 1;
  const float top = canvas ? Top : 0, bottom = canvas ? Bottom : 0;
  Fit(render->camera(), ReferenceView(settings()), device.safeArea(), device.screenSize(), scale, top, bottom);
}

void SafeCamera::OnDisable() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!render) return;
  const View v = ReferenceView(settings());
  rt::Camera2D& camera = render->camera();
  camera.height = v.height, camera.minWidth = v.minWidth, camera.centre = v.centre;
}
