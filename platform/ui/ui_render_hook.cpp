#include "platform/ui/ui_render_hook.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"

namespace rt {

namespace {
constexpr int kInterfaceOverlayOrder = 100;

// Around the element's rectangle in output pixels.
Rect PixelBounds(const UiSystem::Element& e) {
  const Rect& r = e.state.rect;
  const Affine& m = e.state.localToPixel;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    const Vec2 p = m.Apply(c);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Whether `b` grown by `grow` on every side meets `area`.
bool Meets(Rect b, float grow, const Rect& area) {
  return b.x + b.w + grow >= area.x && b.x - grow <= area.x + area.w && b.y + b.h + grow >= area.y &&
         b.y - grow <= area.y + area.h;
}

// Whether an element clipped to `clip` may show anything: its rectangle in
// pixels, grown by a quarter of its size for outlines, shadows and text
// running over its box, meets the clip. Long scrolling lists draw only the
// part in view.
bool MayShow(const UiSystem::Element& e) {
  if (!e.clipped) return true;
  const Rect b = PixelBounds(e);
  return Meets(b, std::max(b.w, b.h) * 0.25f, e.clip);
}
}  // namespace

bool HookUiToRenderer(Runtime& runtime, UiSystem& ui, const Living& owner) {
  RenderSystem* render = runtime.GetSystem<RenderSystem>();
  if (!render) return false;
  Device::Of(runtime).SetScreenSizeSource([render] { return render->outputSize(); });
  ui.SetPixelToWorld([render](Vec2 pixel) { return render->camera().PixelToWorld(pixel); });
  UiSystem* target = &ui;
  render->AddOverlay(&owner, [target](RenderContext& ctx) { target->Draw(ctx); }, kInterfaceOverlayOrder);
  return true;
}

void DrawUiList(RenderContext& ctx, const std::vector<UiSystem::Element>& list) {
  bool clipping = false;
  Rect clip{};
  // Drawing a part of a window frame: images it misses are passed by (a
  // rehearsal notes every draw).
  const Rect area = ctx.backend().drawArea();
  const Vec2 out = ctx.outputSize();
  const bool part = !ctx.backend().rehearsing() && (area.x > 0 || area.y > 0 || area.w < out.x || area.h < out.y);
  for (const UiSystem::Element& e : list) {
    if (!e.graphic || !MayShow(e)) continue;
    constexpr float kBleed = 2;  // rounding to whole pixels
    if (part && e.graphic->DrawsWithinRect() && !Meets(PixelBounds(e), kBleed, area)) continue;
    if (e.clipped != clipping || (e.clipped && !(e.clip == clip))) {
      if (clipping) ctx.PopClip();
      if (e.clipped) ctx.PushClip(e.clip);
      clipping = e.clipped;
      clip = e.clip;
    }
    e.graphic->DrawGraphic(ctx, e.state);
  }
  if (clipping) ctx.PopClip();
}

}  // namespace rt
