// One day slot of the daily reward panel: its amount, a tick once it is
// claimed in this cycle, and the coins it pays, flown from the slot to the
// coin bar.
#pragma once

#include "RewardItem.h"
#include "platform/core/object.h"

namespace rt {
class Text;
}

class RewardPref : public rt::ComponentOf<RewardPref> {
 public:
  // --- configured
  rt::Ref<rt::Text> RewardValue;  // "100X"
  rt::Ref<rt::Object> Unlock;     // shown for a slot already claimed in this cycle
  rt::Ref<rt::Object> Lock;       // shown for the slot the next claim pays and the ones after it
  rt::Ref<rt::Object> Current;    // optional: marks the slot the next claim pays
  RewardItem Contentrewards;

  void SetRewardDate(int day, int currentStreak, RewardItem reward);
  void Deliver_Reward(RewardItem _reward);
};
