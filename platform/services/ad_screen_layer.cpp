/*
 * Holds the input side of a full-screen ad: Open raises the tap blocker, hangs an invisible close
 * target on it and registers a Back handler. Update places and shows that target. Taps and Back
 * both end in PressClose, which runs the stored callback only while the button shows.
 */
#include "platform/services/ad_screen_layer.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace rt {

Rect AdCloseButtonRect(Vec2 screen) {
  // The tighter axis sets the scale: a 1080 by 1920 screen gives u = 1 and a 144 pixel square at x
  // 888, y 96.
  const float u = std::min(screen.x / 1080.0f, screen.y / 1920.0f);
  const float side = 144 * u;  // the smallest touch target
  return {screen.x - side - 48 * u, 96 * u, side, side};
}

void AdScreenLayer::Open(std::function<void()> close) {
  onClose_ = std::move(close);
  closeShown_ = false;
  blocker_.Open();
  // Close() clears close_, so the next Open builds a new target.
  if (!close_) {
    Object* target = runtime_.CreateObject("AdClose", blocker_.root(), false);
    target->AddComponent<RectTransform>();
    target->AddComponent<Image>([](Image& i) { i.color = {0, 0, 0, 0}; });  // drawn by the presenter
    Button* button = target->AddComponent<Button>();
    button->onClick.Add(button, "close the ad", [this] { PressClose(); });
    close_ = target;
  }
  backOwner_ = std::make_unique<Living>();
  if (UiSystem* ui = runtime_.GetSystem<UiSystem>())
    ui->AddBackHandler(backOwner_.get(), [this] { PressClose(); }, true);
}

void AdScreenLayer::Update(bool closeShown) {
  closeShown_ = closeShown;
  Object* target = close_.get();
  if (!target) return;
  if (closeShown) {
    UiSystem* ui = runtime_.GetSystem<UiSystem>();
    const Vec2 screen = ui ? ui->screenSize() : Vec2{1080, 1920};
    const Rect r = AdCloseButtonRect(screen);
    // The layer's canvas is the screen in pixels, y up.
    target->GetComponent<RectTransform>()->Stretch(r.x, screen.y - r.y - r.h, screen.x - r.x - r.w, r.y);
  }
  if (target->activeSelf() != closeShown) target->SetActive(closeShown);
}

void AdScreenLayer::PressClose() {
  if (!closeShown_ || !onClose_) return;  // no close button yet: Back does nothing
  // Runs a copy, because the callback may lead to Close(), which clears onClose_ while it would
  // still be executing.
  auto close = onClose_;
  close();
}

void AdScreenLayer::Close() {
  backOwner_.reset();
  onClose_ = nullptr;
  closeShown_ = false;
  blocker_.Close();
  close_ = nullptr;
}

}  // namespace rt
