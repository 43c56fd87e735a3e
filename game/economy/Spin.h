// The spin wheel of one skins page. For `Spin_price` coins the highlight
// jumps at random between the page's still-locked tiles twelve times (never
// the same tile twice in a row, never first on the prize), with a tick and a
// light haptic pulse each, then settles on the prize, which is unlocked: the
// first still-locked tile of the page. With one locked tile left there is no
// show; with none the button is off.
//
// A spin that is cut short (its page swiped away, the screen left) is
// finished at once: the price was paid, so the prize is given.
#pragma once

#include <string>
#include <vector>

#include "game/state/Spin_Item.h"
#include "platform/core/object.h"

class BGBranchSpin;
class UnlockItem;
namespace rt {
class Button;
class Text;
}  // namespace rt

class Spin : public rt::ComponentOf<Spin> {
 public:
  static constexpr float kCheckDelay = 2.0f;   // after the wheel first becomes active
  static constexpr float kStep = 0.3f;         // first wait, and each highlight
  static constexpr int kHighlights = 12;
  static constexpr float kPrizeGlow = 0.2f;

  // --- configured
  rt::Ref<rt::Button> spinButton;
  int Spin_price = 0;
  rt::Ref<rt::Text> Spin_Tag;
  Spin_Item spin_Item = Spin_Item::BG;
  rt::Ref<BGBranchSpin> Manager;
  bool alreadyRun = false;

  // The locked tiles this wheel plays for (empty without a panel).
  std::vector<rt::Ref<UnlockItem>> List() const;

  void Spin_Click();
  void Start_Spin();
  rt::Routine SpinCoin(int win, std::vector<rt::Ref<UnlockItem>> WiningList, bool isLast);
  void SpinButtonCheck();

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Highlight(UnlockItem* tile, bool on);
  void Award();

  std::vector<rt::Ref<UnlockItem>> spinning_;  // the running spin's list; empty when idle
  int lit_ = -1;                               // tile highlighted now, -1 for none
  std::string prizeKey_;                       // the prize's saved key, in case its tile is gone first
};
