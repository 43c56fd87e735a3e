// The daily reward on the main menu: the panel with its seven day slots (six
// small, the seventh large), the status line and the Claim button, hidden
// until the menu's entry opens it; the pop-up that celebrates an open claim;
// and the DailyReward component that drives both. The slots' amounts come
// from the setting "daily.rewards".
#pragma once

namespace rt {
class Button;
class Object;
class Runtime;
}  // namespace rt

class DailyReward;

struct DailyRewardPanel {
  DailyReward* reward = nullptr;
  rt::Object* panel = nullptr;  // hidden until the entry (or the pop-up) opens it
  rt::Object* popup = nullptr;

  // Builds everything under `canvas`, drawn over what the canvas already
  // holds. `entry` (the menu's button that opens the panel, may be null)
  // carries the indicator of an open claim; opening the panel from it is the
  // menu's part (MainMenu::DailyReward shows `panel`).
  static DailyRewardPanel Build(rt::Runtime& rt, rt::Object* canvas, rt::Button* entry);
};
