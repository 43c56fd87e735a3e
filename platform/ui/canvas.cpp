/*
 * Caches a canvas's screen size and scale, and places its object so canvas units line up with the
 * world. The getters fill the cache only while the scale is still 0, so a later change of screen
 * shows up only after Refresh or Place.
 */
#include "platform/ui/canvas.h"
#include "platform/ui/ui_lookup.h"

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace rt {

bool Canvas::isRoot() const {
  for (const Object* o = object().parent(); o; o = o->parent())
    if (Find<Canvas>(*o)) return false;
  return true;
}

void Canvas::Refresh() const {
  screen_ = Device::Of(runtime()).screenSize();
  const CanvasScaler* scaler = Find<CanvasScaler>(object());
  const float s = scaler ? scaler->ScaleFactor(screen_) : 1.0f;
  // Never stored as 0 or less: size() divides by it, and 0 marks a cache not filled yet.
  scale_ = s > 0 ? s : 1.0f;
}

Vec2 Canvas::screenSize() const {
  if (scale_ <= 0) Refresh();
  return screen_;
}

float Canvas::scaleFactor() const {
  if (scale_ <= 0) Refresh();
  return scale_;
}

Vec2 Canvas::size() const { return screenSize() / scaleFactor(); }

Affine Canvas::canvasToPixel() const {
  const Vec2 screen = screenSize();
  const float s = scaleFactor();
  Affine m;
  m.a = s;
  // Flips y: at scale 1 on 1080x1920, canvas (0, 100) lands on pixel (540, 860), above the centre
  // (540, 960).
  m.d = -s;
  m.tx = screen.x * 0.5f;
  m.ty = screen.y * 0.5f;
  return m;
}

void Canvas::Place() {
  Refresh();
  // A nested canvas refreshes its cache but is not moved; only the root is fitted to the screen.
  if (!isRoot()) return;
  const UiSystem* ui = runtime().GetSystem<UiSystem>();
  const Affine pixelToWorld =
      mode == CanvasMode::Camera && ui ? ui->pixelToWorld() : UiSystem::OverlayPixelToWorld(screenSize());
  const Affine m = pixelToWorld * canvasToPixel();
  // A camera maps pixels to world units by a scale and a shift, so the canvas
  // needs no rotation; its parent, if any, is taken to be unmoved.
  object().SetLocalPosition({m.tx, m.ty, object().localPosition().z});
  object().SetLocalRotation(0);
  object().SetLocalScale({std::hypot(m.a, m.c), std::hypot(m.b, m.d), 1});
}

void Canvas::OnEnable() {
  Place();
  if (auto* r = GetComponent<RectTransform>()) r->SyncTree();
}

}  // namespace rt
