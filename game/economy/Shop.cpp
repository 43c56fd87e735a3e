/*
 * Shows the item chosen in the game manager, sells uses of it for coins or for a video, and closes
 * after either. OnEnable picks the visible item and follows the wallet's count for the balance
 * text; OnStart hooks up the buttons. Both ways of paying end in Item_Set, so its listener has to
 * be registered at that moment for the uses to be credited.
 */
#include "Shop.h"

#include <algorithm>
#include <climits>

#include "CoinHandler.h"
#include "game/ads/AdsManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {
void Click() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
}
}  // namespace

void Shop::OnEnable() {
  _GM = GameManager::Instance;
  for (auto& item : Items)
    if (item) item->SetActive(false);
  // Without a game manager the first item is shown; a value with no entry in Items leaves them all
  // hidden.
  const int open = _GM ? static_cast<int>(_GM->Shop_Open) : 0;
  rt::Log::Write("Shop_Open    " + std::to_string(open));
  if (open >= 0 && open < static_cast<int>(Items.size()) && Items[static_cast<size_t>(open)])
    Items[static_cast<size_t>(open)]->SetActive(true);
  CoinHandler* coins = CoinHandler::Instance.get();
  ShowBalance(coins ? coins->Check_Coins() : store().GetInt(SaveKeys::CoinCounter));
  // OnDisable removes the handler by this same name, so the two texts must match.
  CoinHandler::Update_Coin.Add(this, "shop balance", [this](int v) { ShowBalance(v); });
}

void Shop::OnDisable() { CoinHandler::Update_Coin.Remove(this, "shop balance"); }

void Shop::OnStart() {
  for (size_t i = 0; i < Rewarded_Btns.size(); ++i) {
    if (rt::Button* b = Rewarded_Btns[i].get()) b->onClick.Add(this, &Shop::Rewarded_Purchase);
    if (i < Coin_Btns.size())
      if (rt::Button* b = Coin_Btns[i].get()) b->onClick.Add(this, &Shop::Coin_Purchase);
  }
}

void Shop::ShowBalance(int coins) {
  if (rt::Text* t = Balance.get()) t->text = std::to_string(coins);
}

void Shop::Coin_Purchase() {
  Click();
  CoinHandler* coins = CoinHandler::Instance.get();
  if (!coins || coins->Check_Coins() < kPrice) return;
  // A count that can't take every use bought keeps the coins too.
  if (GameManager* gm = GameManager::Instance.get()) {
    const int owned = std::max(0, store().GetInt(SaveKeys::Count(static_cast<int>(gm->Shop_Open))));
    // Subtracting on this side avoids the overflow that owned + kCoinUses could cause.
    if (owned > INT_MAX - kCoinUses) {
      rt::Log::Write("Shop: " + std::to_string(owned) + " uses owned, no room for " + std::to_string(kCoinUses) +
                     " more; nothing bought");
      return;
    }
  }
  {
    // The price and the uses bought land together or not at all.
    rt::KeyValueStore::Transaction purchase(store());
    // Paid without a flight, so balance and displayed value are both written inside this
    // transaction.
    coins->Coins_Update(kPrice, false, false, 0, {0, 0});
    Item_Set.Invoke(kCoinUses);
    purchase.Commit();
  }
  object().SetActive(false);
}

void Shop::Rewarded_Purchase() {
  // Nothing is given and the panel stays open until the ad manager calls RewardStep.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->Show_Ad_Reward(rt::Delegate(this, &Shop::RewardStep));
}

void Shop::RewardStep() {
  Click();
  Item_Set.Invoke(kVideoUses);
  object().SetActive(false);
}
