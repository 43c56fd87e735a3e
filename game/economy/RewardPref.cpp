/*
 * Paints one day slot from its index and the streak, and pays its coins through the shared wallet
 * with a flight from the slot's own position.
 */
#include "RewardPref.h"

#include <string>

#include "CoinHandler.h"
#include "platform/core/log.h"
#include "platform/ui/text.h"

void RewardPref::SetRewardDate(int day, int currentStreak, RewardItem reward) {
  if (rt::Text* t = RewardValue.get()) t->text = std::to_string(reward.Value) + "X";
  // With a streak of 2, days 0 and 1 show as claimed, day 2 is current but still locked, and later
  // days are locked.
  const bool claimed = day < currentStreak;
  if (Unlock) Unlock->SetActive(claimed);
  if (Lock) Lock->SetActive(!claimed);
  if (Current) Current->SetActive(day == currentStreak);
}

void RewardPref::Deliver_Reward(RewardItem _reward) {
  rt::Log::Write(std::to_string(_reward.Value));
  const rt::Vec3 at = object().position();
  if (CoinHandler* wallet = CoinHandler::Instance.get())
    wallet->Coins_Update(_reward.Value, true, true, 0.2f, {at.x, at.y});
}
