/*
 * Stores the camera's framing once at start, then works out zoom and centre from those stored
 * values on every update, so repeated fitting doesn't add up. Insets in pixels go in; camera size,
 * camera centre and backdrop scale come out. OnDestroy writes the stored framing back.
 */
#include "game/shell/CameraFit.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/render_system.h"

void CameraFit::OnStart() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!render) return;
  const rt::Camera2D& cam = render->camera();
  height_ = cam.height;
  minWidth_ = cam.minWidth;
  centre_ = cam.centre;
  if (rt::Object* b = Backdrop.get()) backdropScale_ = b->localScale();
  // Guards OnDestroy: without it the zero defaults could be written into the camera.
  started_ = true;
  Fit();
}

void CameraFit::OnUpdate() { Fit(); }

void CameraFit::Fit() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!started_ || !render) return;
  const rt::Device& device = rt::Device::Of(runtime());
  const rt::Vec2 screen = device.screenSize();
  const rt::Rect safe = device.safeArea();
  if (screen.y <= 0 || safe.h <= 0) return;
  const float bottom = safe.y, top = screen.y - safe.y - safe.h;  // room taken, pixels
  const float band = 2 * std::clamp(KeepHalfHeight, 0.1f, 0.5f) * screen.y;
  // Example: a 2000-pixel band with insets of 150 and 50 gives 2000 / 1800 = 1.11. The
  // quarter-band floor keeps the divisor positive when insets eat the band.
  const float zoom = std::clamp(band / std::max(band * 0.25f, band - top - bottom), 1.0f, 3.0f);
  rt::Camera2D& cam = render->camera();
  cam.height = height_ * zoom;
  cam.minWidth = minWidth_ * zoom;
  // The middle of the band moves by half the difference of the two insets.
  const float worldPerPixel = cam.viewHeight() / screen.y;
  // A larger bottom inset lowers the camera, which lifts the world on screen. The new size must be
  // set first, as viewHeight() depends on it.
  cam.centre = {centre_.x, centre_.y - (bottom - top) / 2 * worldPerPixel};
  if (rt::Object* b = Backdrop.get()) {
    b->SetLocalScale({backdropScale_.x * zoom, backdropScale_.y * zoom, backdropScale_.z});
    b->SetLocalPosition({cam.centre.x, cam.centre.y, b->localPosition().z});
  }
}

void CameraFit::OnDestroy() {
  rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!started_ || !render) return;
  rt::Camera2D& cam = render->camera();
  cam.height = height_;
  cam.minWidth = minWidth_;
  cam.centre = centre_;
}
