/*
 * Sizes a backdrop each frame so that it covers its parent rectangle or the camera's view. With a
 * RectTransform on the object the interface path is taken and the sprite is never looked at;
 * otherwise the sprite is resized and moved along with the camera.
 */
#include "CoverFit.h"

#include "platform/core/runtime.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/rect_transform.h"

rt::Vec2 CoverFit::Cover(rt::Vec2 view, float aspect) {
  if (view.x <= 0 || view.y <= 0 || aspect <= 0) return view;
  if (view.x / view.y > aspect) return {view.x, view.x / aspect};
  // The view is narrower than the art, so height decides: a 1080 x 2400 view at aspect 0.5625
  // gives 1350 x 2400, with 135 cut off on each side.
  return {view.y * aspect, view.y};
}

void CoverFit::Fit() {
  if (rt::RectTransform* r = GetComponent<rt::RectTransform>()) {
    const rt::RectTransform* parent =
        object().parent() ? object().parent()->GetComponent<rt::RectTransform>() : nullptr;
    if (!parent) return;
    const rt::Vec2 size = Cover(parent->size(), aspect);
    if (!(r->sizeDelta() == size) || !(r->anchorMin() == rt::Vec2{0.5f, 0.5f})) r->Place({0.5f, 0.5f}, {}, size);
    return;
  }
  rt::SpriteRenderer* sprite = GetComponent<rt::SpriteRenderer>();
  const rt::RenderSystem* render = runtime().GetSystem<rt::RenderSystem>();
  if (!sprite || !render) return;
  const rt::Rect view = render->camera().visibleWorld();
  const rt::Vec2 size = Cover({view.w, view.h}, aspect);
  if (!(sprite->sprite.size == size)) sprite->sprite.size = size;
  // Only x and y follow the camera; z is kept because it belongs to the object's own placing.
  const rt::Vec3 at{view.x + view.w / 2, view.y + view.h / 2, object().position().z};
  if (!(object().position() == at)) object().SetPosition(at);
}
