// The gameplay screen ("GamePlay"): background, the level's parent, the top
// bar, the four power buttons, the win, loss and error panels, and the level
// controller wired to them.
#pragma once

namespace rt {
class Runtime;
}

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
};
