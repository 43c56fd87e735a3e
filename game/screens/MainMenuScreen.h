// The main menu screen ("MainMenu"): the home panel (logo, one play button
// per family, the gear, the daily reward and skins entries), the skins pages
// with their page bar, the level map, the settings and "Quit?" pop-ups and
// the coin bar, wired to MainMenu, CurrentMenu and LevelSelection.
#pragma once

namespace rt {
class Runtime;
}

struct MainMenuScreen {
  static void Build(rt::Runtime& runtime);
};
