/*
 * Builds a kept overlay of two bands when the setting asks for it, then matches the bands to the
 * display's safe area every frame. CreateIfAsked makes the objects and hands them to the
 * component, and Fit afterwards moves only their anchors.
 */
#include "NotchPreview.h"

#include "game/ui/UiKit.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

void NotchPreview::CreateIfAsked(rt::Runtime& rt) {
  if (!rt.settings().Bool("device.safeArea.show", false)) return;
  rt::Object* canvas = UiKit::Canvas(rt, "NotchPreview", 1000);
  canvas->KeepAcrossScreens();
  auto band = [&](const char* name, rt::Color colour) {
    rt::Object* o = UiKit::Fill(rt, canvas, name);
    o->AddComponent<rt::Image>([&](rt::Image& i) {
      i.color = colour;
      // Both bands and the pill let taps through, so the screens below stay usable under the
      // overlay.
      i.raycastTarget = false;
    });
    return o;
  };
  rt::Object* top = band("Top", {0, 0, 0, 1});
  rt::Object* bottom = band("Bottom", {0, 0, 0, 0.55f});
  rt::Object* pill = UiKit::Rect(rt, bottom, "Pill", {0.5f, 0.5f}, {}, {300, 14});
  pill->AddComponent<rt::Image>([](rt::Image& i) {
    i.color = {1, 1, 1, 0.85f};
    i.raycastTarget = false;
  });
  canvas->AddComponent<NotchPreview>([&](NotchPreview& n) {
    n.Top = top;
    n.Bottom = bottom;
  });
}

void NotchPreview::Fit() {
  const rt::Device& device = rt::Device::Of(runtime());
  const rt::Rect safe = device.displaySafeArea();
  const rt::Vec2 screen = device.screenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  // Insets become fractions of the screen height: with 2400 pixels, a safe area from y 60 and 2220
  // high gives low 0.025 and high 0.95.
  const float low = safe.y / screen.y, high = (safe.y + safe.h) / screen.y;
  auto place = [](rt::Object* o, rt::Vec2 min, rt::Vec2 max) {
    if (!o) return;
    rt::RectTransform* r = o->GetComponent<rt::RectTransform>();
    if (!(r->anchorMin() == min) || !(r->anchorMax() == max)) r->SetAnchors(min, max);
  };
  place(Top.get(), {0, high}, {1, 1});
  place(Bottom.get(), {0, 0}, {1, low});
  // Without a bottom inset the band has no height, but the pill has a fixed size and would still
  // show, so the whole object is switched off.
  if (rt::Object* b = Bottom.get(); b && b->activeSelf() != (low > 0)) b->SetActive(low > 0);
}
