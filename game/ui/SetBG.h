// Paints the selected background skin into the background pictures of its
// screen: when it is created, and again whenever the player picks another
// background. The one created last serves (`Instance`).
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace rt {
class Image;
class SpriteRenderer;
}  // namespace rt

class SetBG : public rt::ComponentOf<SetBG> {
 public:
  static inline rt::Ref<SetBG> Instance;

  // --- configured
  std::vector<rt::Ref<rt::Image>> Bg;               // interface pictures of the background
  std::vector<rt::Ref<rt::SpriteRenderer>> Sprites;  // world backdrops, painted the same way at their own size

  // Repaints every picture with GameManager.BGs[saved "BG"] (skin 0 when the
  // saved index is outside the list, with one log line).
  void ChangeBG();

  void OnCreate() override;
  void OnDestroy() override;
};
