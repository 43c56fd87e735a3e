#include "CanvasAdjust.h"

#include "platform/device/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

float CanvasAdjust::Choose(float w, float h) const {
  if (!IOs) return h <= 800 ? Min : Max;
  if (h > 2000 && w > 1500) return Max;
  if (Other) return h > 800 ? Min : Other_val;
  return Min;
}

// Set at once when the screen is built, so its first frame is laid out right.
void CanvasAdjust::OnEnable() {
  if (!canv) canv = GetComponent<rt::CanvasScaler>();
  Adjust();
}

void CanvasAdjust::OnStart() { canv = GetComponent<rt::CanvasScaler>(); }

void CanvasAdjust::OnUpdate() { Adjust(); }

void CanvasAdjust::Adjust() {
  rt::CanvasScaler* scaler = canv.get();
  if (!scaler) return;
  const rt::Vec2 screen = rt::Device::Of(runtime()).screenSize();
  const float match = Choose(screen.x, screen.y);
  if (match == scaler->matchWidthOrHeight) return;
  scaler->matchWidthOrHeight = match;
  // Lay the canvas out again now rather than on the next frame.
  if (rt::Canvas* c = GetComponent<rt::Canvas>()) c->Place();
  if (rt::RectTransform* r = GetComponent<rt::RectTransform>()) r->SyncTree();
}
