/*
 * Holds the skin tiles by kind and derives from them the lists of locked tiles the wheels draw
 * from. Those lists reflect the purchases at one moment: after a tile is bought they are stale
 * until Re_arrange_Items runs again, as it does whenever the panel is enabled. The reward button
 * pays through the ad manager's callback into the coin wallet.
 */
#include "BGBranchSpin.h"

#include "CoinHandler.h"
#include "UnlockItem.h"
#include "game/ads/AdsManager.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"

const std::vector<rt::Ref<UnlockItem>>& BGBranchSpin::Items(Spin_Item kind) const {
  return kind == Spin_Item::BG ? BG_Spin_Items : kind == Spin_Item::Board ? Board_Spin_Items : Screw_Spin_Items;
}

const std::vector<rt::Ref<UnlockItem>>& BGBranchSpin::Locked(Spin_Item kind) const {
  return kind == Spin_Item::BG ? BG_Spin : kind == Spin_Item::Board ? Board_Spin : Screw_Spin;
}

void BGBranchSpin::Re_arrange_Items() {
  BG_Spin.clear();
  Board_Spin.clear();
  Screw_Spin.clear();
  auto fill = [](const std::vector<rt::Ref<UnlockItem>>& all, std::vector<rt::Ref<UnlockItem>>& locked) {
    // Position 0 is skipped because that tile is free; null entries are passed over too. With four
    // tiles of which position 2 is bought, the list becomes positions 1 and 3.
    for (size_t i = 1; i < all.size(); ++i)
      if (UnlockItem* tile = all[i].get(); tile && !tile->CheckItem_Purchase()) locked.push_back(all[i]);
  };
  fill(BG_Spin_Items, BG_Spin);
  fill(Board_Spin_Items, Board_Spin);
  fill(Screw_Spin_Items, Screw_Spin);
}

void BGBranchSpin::Deselect(const std::string& Id) {
  const std::vector<rt::Ref<UnlockItem>>* tiles = Id == SaveKeys::BG      ? &BG_Spin_Items
                                                  : Id == SaveKeys::Board ? &Board_Spin_Items
                                                  : Id == SaveKeys::Screw ? &Screw_Spin_Items
                                                                          : nullptr;
  if (!tiles) return;
  for (const rt::Ref<UnlockItem>& t : *tiles)
    if (UnlockItem* tile = t.get(); tile && tile->CheckItem_Purchase()) tile->DeselectItem();
}

void BGBranchSpin::RewardCoin(rt::Object* Button) {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  // The video ends later, so the button is looked up again then; if it is gone, the coins start
  // from (0, 0).
  rt::Ref<rt::Object> from(Button);
  ads->Show_Ad_Reward(rt::Delegate(this, "skins reward coins", [from] {
    if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
    const rt::Object* b = from.get();
    const rt::Vec2 at = b ? rt::Vec2{b->position().x, b->position().y} : rt::Vec2{0, 0};
    if (CoinHandler* coins = CoinHandler::Instance.get()) coins->Coins_Update(kRewardCoins, true, true, 0.1f, at);
  }));
}
