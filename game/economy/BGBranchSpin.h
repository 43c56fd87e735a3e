// The skins panel: every skin tile per kind in panel order, the still-locked
// tiles of each kind for the spin wheels (never a kind's first tile), the
// deselection of a kind's tiles when another is chosen, and the reward-video
// button that pays 200 coins.
#pragma once

#include <string>
#include <vector>

#include "game/state/Spin_Item.h"
#include "platform/core/object.h"

class UnlockItem;

class BGBranchSpin : public rt::ComponentOf<BGBranchSpin> {
 public:
  static constexpr int kRewardCoins = 200;

  // --- configured: all tiles of each kind; position 0 is the kind's free tile (itemId 1)
  std::vector<rt::Ref<UnlockItem>> BG_Spin_Items, Board_Spin_Items, Screw_Spin_Items;
  // The wheels' lists: still-locked tiles of each kind from position 1 on.
  std::vector<rt::Ref<UnlockItem>> BG_Spin, Board_Spin, Screw_Spin;

  const std::vector<rt::Ref<UnlockItem>>& Items(Spin_Item kind) const;
  const std::vector<rt::Ref<UnlockItem>>& Locked(Spin_Item kind) const;

  void Re_arrange_Items();
  // Deselects every unlocked tile of kind "BG", "Board" or "Screw"; other text does nothing.
  void Deselect(const std::string& Id);
  // A reward-video button's click: after a watched video, 200 coins fly from `Button`.
  void RewardCoin(rt::Object* Button);

  void OnEnable() override { Re_arrange_Items(); }
};
