// The power shop: a panel of the gameplay screen that sells the power named by
// GameManager::Shop_Open, 3 uses for 1000 coins or 1 use per watched video.
// It does not touch the counts: a purchase is announced through Item_Set
// (the level controller listens while it is enabled), then the panel closes.
#pragma once

#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

class GameManager;
namespace rt {
class Button;
class Text;
}  // namespace rt

class Shop : public rt::ComponentOf<Shop> {
 public:
  using Set_Item_Purchase = void (*)(int val);
  static inline rt::Event<int> Item_Set;

  static constexpr int kPrice = 1000;   // coins for one purchase
  static constexpr int kCoinUses = 3;   // uses a coin purchase gives
  static constexpr int kVideoUses = 1;  // uses one watched video gives

  std::vector<rt::Ref<rt::Object>> Items;  // one presentation per power, in Shop_Type order
  std::vector<rt::Ref<rt::Button>> Coin_Btns;
  std::vector<rt::Ref<rt::Button>> Rewarded_Btns;
  rt::Ref<GameManager> _GM;
  rt::Ref<rt::Text> Balance;  // the player's coins, kept up to date while the panel is open

  void Coin_Purchase();
  void Rewarded_Purchase();

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  void RewardStep();
  void ShowBalance(int coins);
};
