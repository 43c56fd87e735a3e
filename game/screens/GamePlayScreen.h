// The gameplay screen ("GamePlay"): background, the level's parent, the top
// bar, the four power buttons, the win, loss and error panels, and the level
// controller wired to them.
#pragma once

#include <vector>

namespace rt {
class Image;
class Runtime;
class SpriteRenderer;
}  // namespace rt

struct GamePlayScreen {
  static void Build(rt::Runtime& runtime);
};

// The objects every screen of the game shares: the kept game manager (made
// once) and the screen's sound service.
struct SharedObjects {
  static void EnsureGameManager(rt::Runtime& runtime);
  static void AddSoundManager(rt::Runtime& runtime, const char* music);
  // The screen's coin wallet, its coins copied from one coin template.
  static void AddWallet(rt::Runtime& runtime);
  // The screen's background applier (SetBG) over interface pictures and world backdrops.
  static void AddSetBG(rt::Runtime& runtime, const std::vector<rt::Image*>& images,
                       const std::vector<rt::SpriteRenderer*>& sprites = {});
  // A backdrop in the world behind everything, covering the camera's view in
  // the chosen background; the world's view is fitted into the safe area.
  static rt::SpriteRenderer* AddWorldBackdrop(rt::Runtime& runtime);
};
