/*
 * Works out on every frame, from the saved time of the last claim and the saved streak, whether a
 * claim is open, and shows the result. OnStart prepares the slots and sets isInit, which lets
 * OnUpdate call UpdateRewardState; that decides canClaimReward and goes on to UpdateRewardUI.
 * ClaimReward acts on that flag, pays the slot, saves time and streak and refreshes at once. The
 * getters treat unusable saved values as a fresh start, so an unreadable time leaves the claim
 * open.
 */
#include "DailyReward.h"

#include <cstdio>

#include "CoinHandler.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

// A saved value quoted in a log line: one line, printable, not too long.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (size_t i = 0; i < value.size() && i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    out.push_back(c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c));
  }
  return out + (value.size() > 64 ? "...\"" : "\"");
}

}  // namespace

rt::DateTime DailyReward::Now() const { return rt::Calendar::Of(runtime()).UtcNow(); }

void DailyReward::Warn(std::string& warned, const std::string& value, const std::string& line) const {
  // The getters run on every frame; only a value other than the last one reported gives a new
  // line.
  if (warned == value) return;
  warned = value;
  rt::Log::Write(line);
}

int DailyReward::currentStreak() const {
  const int streak = store().GetInt(SaveKeys::CurrentStreak, 0);
  // Slots 0 to 6 are valid. A saved 7 or -1 counts as 0, and the stored value stays until the next
  // claim or reset writes over it.
  if (streak >= 0 && streak < maxStreakCount) return streak;
  Warn(warnedStreak_, std::to_string(streak),
       "Daily reward: the saved currentStreak " + std::to_string(streak) + " is not a day slot; slot 1 is used");
  return 0;
}

void DailyReward::SetCurrentStreak(int value) { store().SetInt(SaveKeys::CurrentStreak, value); }

std::optional<rt::DateTime> DailyReward::lastClaimTime() const {
  // The region-free form first: the regional text of the same moment can
  // mean another day once the region's form has changed (1/2 as 1 February).
  const std::string moment = store().GetString(SaveKeys::LastClaimMoment);
  const std::string regional = store().GetString(SaveKeys::LastClaimTime);
  if (moment.empty() && regional.empty()) return std::nullopt;
  std::optional<rt::DateTime> t;
  std::string text, form;
  if (!moment.empty()) {
    t = rt::DateTime::FromIso(moment);
    text = moment;
    form = "yyyy-MM-ddTHH:mm:ssZ";
  }
  if (!t && !regional.empty()) {
    const rt::Calendar& calendar = rt::Calendar::Of(runtime());
    t = calendar.Parse(regional);
    // When neither form can be read, text and form keep describing the first one tried, so the
    // warning quotes a text together with the pattern it failed.
    if (t || text.empty()) {
      text = regional;
      form = calendar.regionalFormat().pattern();
    }
  }
  if (!t) {
    // A changed region or a damaged save: the claim opens as if never made,
    // and the saved text stays until the next claim replaces it.
    Warn(warnedTime_, text,
         "Daily reward: the saved lastClaimTime " + Quoted(text) + " cannot be read as " + form +
             "; treated as never claimed");
    return std::nullopt;
  }
  // A claim later than now by more than the streak window was never made on
  // this clock: a misread date, or a clock that was far ahead.
  if (rt::HoursBetween(Now(), *t) > claimDeadLine) {
    Warn(warnedTime_, text,
         "Daily reward: the saved lastClaimTime " + Quoted(text) + " lies more than " +
             std::to_string(static_cast<int>(claimDeadLine)) + " hours after now; treated as unreadable");
    return std::nullopt;
  }
  // The time may still lie up to 48 hours ahead. Ten hours ahead gives an elapsed time of -10,
  // which is under the cooldown, so the claim stays shut.
  return t;
}

void DailyReward::SetLastClaimTime(std::optional<rt::DateTime> value) {
  // Both keys change together: if only the moment were deleted, lastClaimTime would fall back to
  // the regional text and find the old claim again.
  rt::KeyValueStore::Transaction both(store());
  if (value) {
    store().SetString(SaveKeys::LastClaimTime, rt::Calendar::Of(runtime()).Format(*value));
    store().SetString(SaveKeys::LastClaimMoment, value->Iso());
  } else {
    store().DeleteKey(SaveKeys::LastClaimTime);
    store().DeleteKey(SaveKeys::LastClaimMoment);
  }
  both.Commit();
}

void DailyReward::OnStart() {
  if (rt::Button* b = ClaimBtn.get()) b->onClick.Add(this, &DailyReward::ClaimReward);
  InitPref();
}

void DailyReward::InitPref() {
  // Filled with the same indices as rewardPref, which UpdateRewardUI relies on when it reads both
  // lists by day.
  rewardsPrefebs.clear();
  for (int i = 0; i < maxStreakCount && i < static_cast<int>(rewardPref.size()); ++i)
    rewardsPrefebs.push_back(rewardPref[static_cast<size_t>(i)]);
  if (static_cast<int>(rewardPref.size()) < maxStreakCount)
    rt::Log::Write("Daily reward: " + std::to_string(rewardPref.size()) + " day slots configured, " +
                   std::to_string(maxStreakCount) + " wanted");
  isInit = true;
}

void DailyReward::OnUpdate() {
  if (!isInit) return;
  rt::Log::Write("claim22");
  UpdateRewardState();
}

void DailyReward::UpdateRewardState() {
  // Open unless a readable claim lies less than 24 hours back: after 10 hours it is shut, after 30
  // it is open with the streak kept, after 50 it is open at slot 0. Exactly 24 hours already opens
  // it, and exactly 48 still keeps the streak.
  canClaimReward = true;
  if (std::optional<rt::DateTime> last = lastClaimTime()) {
    const double elapsed = rt::HoursBetween(*last, Now());
    if (elapsed > claimDeadLine) {
      rt::KeyValueStore::Transaction reset(store());
      // With the time deleted, the next frames find no last claim, so the reset is not repeated.
      SetLastClaimTime(std::nullopt);
      SetCurrentStreak(0);
      reset.Commit();
    } else if (elapsed < claimCooldown) {
      canClaimReward = false;
    }
  }
  UpdateRewardUI();
}

void DailyReward::UpdateRewardUI() {
  if (canClaimReward) {
    if (Indicate) Indicate->SetActive(true);
    if (rt::Text* s = Status.get()) s->text = "Reward";
    if (first) {
      if (PopupReward) PopupReward->SetActive(true);
      first = false;
    }
    if (rt::Text* t = ClaimText.get()) t->text = "Claim";
    if (rt::Button* b = ClaimBtn.get()) b->interactable = true;
  } else {
    const std::optional<rt::DateTime> last = lastClaimTime();
    // A claim made 10 h 30 min ago leaves 13.5 hours, shown as 13:30:00.
    const double remaining = last ? last->AddHours(claimCooldown).seconds - Now().seconds : 0;
    const rt::SpanParts left = rt::SpanParts::Of(remaining);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left.hours, left.minutes, left.seconds);
    if (rt::Text* s = Status.get()) s->text = text;
    rt::Log::Write("claim");
    if (Indicate) Indicate->SetActive(false);
    if (rt::Text* t = ClaimText.get()) t->text = "Claimed";
    if (rt::Button* b = ClaimBtn.get()) b->interactable = false;
  }
  const int streak = currentStreak();
  for (size_t day = 0; day < rewardsPrefebs.size(); ++day)
    if (RewardPref* slot = rewardsPrefebs[day].get())
      if (RewardPref* source = rewardPref[day].get())
        slot->SetRewardDate(static_cast<int>(day), streak, source->Contentrewards);
}

void DailyReward::ClaimReward() {
  if (!canClaimReward) return;
  const int s = currentStreak();
  RewardPref* slot = s < static_cast<int>(rewardPref.size()) ? rewardPref[static_cast<size_t>(s)].get() : nullptr;
  // Checked before anything is saved, so a claim that cannot be paid does not use up the day.
  if (!slot || !CoinHandler::Instance) {
    rt::Log::Write("Daily reward: nothing to pay the claim with (no day slot " + std::to_string(s + 1) +
                   " or no wallet); the claim stays open");
    return;
  }
  // Lets the pop-up show again at the next open claim; the refresh below falls inside the new
  // cooldown and does not trigger it.
  first = true;
  {
    // The coins, the moment of the claim and the next slot land together or not at all.
    rt::KeyValueStore::Transaction claim(store());
    slot->Deliver_Reward(slot->Contentrewards);
    SetLastClaimTime(Now());
    // After slot 6, (6 + 1) % 7 brings the streak back to 0.
    SetCurrentStreak((s + 1) % maxStreakCount);
    claim.Commit();
  }
  UpdateRewardState();
}

void DailyReward::SoundClick() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
}
