// Builds the skins panel's contents: one page of skin tiles per kind, each in
// a 3-column grid under the page's title with its spin wheel's button and
// price at the bottom, and the reward-video button that pays coins. The
// panel's screen makes the page objects (the pages of its swipe menu) and
// puts a BGBranchSpin on the panel.
#pragma once

#include "game/state/Spin_Item.h"
#include "platform/core/math.h"

class BGBranchSpin;
class Spin;
namespace rt {
class Button;
class Object;
class Runtime;
}  // namespace rt

struct SkinsPanel {
  // Fills `page` with the tiles of `kind` (joined to `panel`'s lists) and the
  // kind's wheel; returns the wheel. Build it while the panel is inactive.
  static Spin* BuildPage(rt::Runtime& rt, rt::Object* page, Spin_Item kind, BGBranchSpin& panel);
  // The reward-video coin button (round, purple, video icon with a coin badge).
  static rt::Button* RewardButton(rt::Runtime& rt, rt::Object* parent, BGBranchSpin& panel, rt::Vec2 anchor,
                                  rt::Vec2 offset);
};
