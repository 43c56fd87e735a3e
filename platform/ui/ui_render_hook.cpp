#include "platform/ui/ui_render_hook.h"

#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/render_context.h"
#include "platform/render/render_system.h"

namespace rt {

namespace {
constexpr int kInterfaceOverlayOrder = 100;
}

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
  for (const UiSystem::Element& e : list) {
    if (!e.graphic) continue;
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
