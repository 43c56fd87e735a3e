#include "CoinBar.h"

#include <string>

#include "CoinHandler.h"
#include "game/state/SaveKeys.h"
#include "platform/core/key_value_store.h"
#include "platform/ui/text.h"

void CoinBar::OnEnable() {
  CoinHandler::Update_Coin.Add(this, &CoinBar::Set_CoinText);
  CoinHandler::Coin_pos = CoinPos;
}

void CoinBar::OnStart() {
  // The balance as it stands; counts that follow start from the stored display value.
  const CoinHandler* wallet = CoinHandler::Instance.get();
  Set_CoinText(wallet ? wallet->Check_Coins() : store().GetInt(SaveKeys::CoinCounter));
}

void CoinBar::OnDisable() { CoinHandler::Update_Coin.Remove(this, &CoinBar::Set_CoinText); }

void CoinBar::Set_CoinText(int val) {
  if (rt::Text* t = CoinText.get()) t->text = std::to_string(val);
}
