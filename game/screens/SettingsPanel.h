// The settings pop-up shared by the screens: a card with the sound and music
// toggles (SounOnOff), the haptics, patterns and relaxed-timer switches
// (PlayerSwitches) and a close button, and below them any link buttons the
// screen asks for. It registers itself as the game manager's settings panel.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rt {
class Object;
class Runtime;
}  // namespace rt

struct SettingsPanel {
  struct Link {
    std::string name;   // object name
    std::string icon;   // art file
    std::string label;
    std::function<void()> open;
  };
  // Builds the panel (hidden) over the whole `canvas` and returns it.
  static rt::Object* Build(rt::Runtime& rt, rt::Object* canvas, const std::vector<Link>& links = {});
};
