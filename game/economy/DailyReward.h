// The seven-day reward strip. Once every 24 hours the player may claim the
// coins of the current day slot; each claim moves the streak one slot on, and
// after the seventh it starts again at the first. More than 48 hours after a
// claim the streak falls back to the first slot.
//
// Only the streak ("currentStreak") and the moment of the last claim
// ("lastClaimTime", in the region's date-time text form, UTC) are saved; the
// rest is worked out again from them and the calendar on every frame while the
// component is active. The pop-up opens at the first refresh that finds a
// claim open, once per load of the screen and once after each claim.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RewardPref.h"
#include "platform/core/date_time.h"
#include "platform/core/object.h"

namespace rt {
class Button;
class Text;
}  // namespace rt

class DailyReward : public rt::ComponentOf<DailyReward> {
 public:
  static constexpr int maxStreakCount = 7;
  static constexpr float claimCooldown = 24;  // hours between two claims
  static constexpr float claimDeadLine = 48;  // hours after a claim after which the streak is lost

  // --- configured
  rt::Ref<rt::Text> Status;      // "Reward" or the countdown
  rt::Ref<rt::Button> ClaimBtn;  // interactable exactly while a claim is open
  rt::Ref<rt::Text> ClaimText;   // "Claim" or "Claimed"
  rt::Ref<rt::Object> Indicate;  // shown while a claim is open
  rt::Ref<rt::Object> PopupReward;
  std::vector<rt::Ref<RewardPref>> rewardPref;  // the day slots in day order, at least maxStreakCount

  bool canClaimReward = false;
  std::vector<rt::Ref<RewardPref>> rewardsPrefebs;
  bool isInit = false;
  bool first = true;

  // "currentStreak": the slot the next claim pays (0 when the saved value is out of range).
  int currentStreak() const;
  void SetCurrentStreak(int value);
  // "lastClaimMoment" (the region-free form), else "lastClaimTime": none when
  // missing, empty, unreadable or later than now by more than the streak
  // window; setting writes both, none deletes both.
  std::optional<rt::DateTime> lastClaimTime() const;
  void SetLastClaimTime(std::optional<rt::DateTime> value);

  void InitPref();
  void UpdateRewardState();
  void UpdateRewardUI();
  void ClaimReward();
  void SoundClick();

  void OnStart() override;
  void OnUpdate() override;

 private:
  rt::DateTime Now() const;
  void Warn(std::string& warned, const std::string& value, const std::string& line) const;

  // The saved values already reported as unusable (one log line each).
  mutable std::string warnedTime_;
  mutable std::string warnedStreak_;
};
