/*
 * Builds an invisible full-screen canvas on Open and destroys it on Close; repeating either call
 * does nothing more.
 */
#include "platform/services/tap_blocker.h"

#include "platform/core/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace rt {

void TapBlocker::Open() {
  // Only one layer is remembered, so building a second would leave the first with no way to close
  // it.
  if (layer_) return;
  Object* root = runtime_.CreateObject("TapBlocker");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>([](Canvas& c) {
    c.sortOrder = kSortOrder;
    c.mode = CanvasMode::Overlay;
  });
  Object* cover = runtime_.CreateObject("Cover", root);
  cover->AddComponent<RectTransform>([](RectTransform& r) { r.Stretch(); });
  cover->AddComponent<Image>([](Image& i) { i.color = {0, 0, 0, 0}; });  // takes the taps, shows nothing
  root->KeepAcrossScreens();
  layer_ = root;
}

void TapBlocker::Close() {
  if (Object* o = layer_.get()) o->Destroy();
  layer_ = nullptr;
}

}  // namespace rt
