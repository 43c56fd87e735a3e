/*
 * Makes today's puzzle while the menu runs and turns it into a level template that Play can load.
 * OnStart fixes the day and reuses a template already built; otherwise OnUpdate steps the
 * generator, builds the template and releases the generator. Show derives the label from built_
 * and puzzle_ together. Won keeps the last solved day and the streak in the store, where Show
 * reads them.
 */
#include "DailyPuzzleCard.h"

#include <algorithm>
#include <cmath>

#include "DailyPuzzle.h"
#include "LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/state/GotoScene.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

DailyPuzzleCard::DailyPuzzleCard() = default;
DailyPuzzleCard::~DailyPuzzleCard() = default;

int DailyPuzzleCard::Today(rt::Runtime& runtime) {
  // Floor rather than truncation keeps days whole before 1970 too: -1 second is day -1, not 0.
  return static_cast<int>(std::floor(rt::Calendar::Of(runtime).UtcNow().seconds / 86400.0));
}

bool DailyPuzzleCard::IsDailyTemplate(const std::string& path, int* day) {
  // Day 0's path ends in the single character "0", so cutting one character leaves the prefix
  // shared by every day.
  const std::string prefix = DailyPuzzle::TemplatePath(0).substr(0, DailyPuzzle::TemplatePath(0).size() - 1);
  if (path.rfind(prefix, 0) != 0) return false;
  if (day) *day = std::atoi(path.c_str() + prefix.size());
  return true;
}

int DailyPuzzleCard::Won(rt::KeyValueStore& store, int day) {
  const bool any = store.HasKey(SaveKeys::DailyPuzzleDay);
  const int last = store.GetInt(SaveKeys::DailyPuzzleDay);
  if (any && last == day) return 0;  // solved already today
  // Only a win on the day right after the last one extends the streak; a gap, an earlier day or a
  // first win starts it again at 1.
  const int streak = any && last == day - 1 ? store.GetInt(SaveKeys::DailyPuzzleStreak) + 1 : 1;
  store.SetInt(SaveKeys::DailyPuzzleDay, day);
  store.SetInt(SaveKeys::DailyPuzzleStreak, streak);
  rt::Log::Write("Daily puzzle " + std::to_string(day) + " solved, streak " + std::to_string(streak));
  // A longer streak pays more, up to a week's worth.
  return RewardCoins + 20 * (std::min(streak, 7) - 1);
}

void DailyPuzzleCard::OnStart() {
  day_ = Today(runtime());
  const std::string path = DailyPuzzle::TemplatePath(day_);
  built_ = runtime().templates().Has(path);  // made earlier in this run
  if (!built_) puzzle_ = std::make_shared<DailyPuzzle>(day_);
  Show();
}

bool DailyPuzzleCard::ready() const { return built_; }

void DailyPuzzleCard::OnUpdate() {
  if (built_ || !puzzle_) return;
  // One layout a frame: the menu keeps moving while the puzzle is made.
  if (puzzle_->Step(1)) {
    if (puzzle_->ready()) {
      const std::string path = DailyPuzzle::TemplatePath(day_);
      // Must run before puzzle_ is released below, because level() returns a reference into it.
      LevelBuilder::Build(runtime(), puzzle_->level(),
                          runtime().templates().Create(path, "Daily" + std::to_string(day_)));
      built_ = true;
      rt::Log::Write("Daily puzzle " + std::to_string(day_) + " ready, par " + std::to_string(puzzle_->level().par));
    } else {
      rt::Log::Write("Daily puzzle " + std::to_string(day_) + ": no puzzle could be made");
    }
    // Released after failure too: no puzzle_ with built_ still false is the state Show labels
    // "none today", and it stops further steps.
    puzzle_.reset();
  }
  Show();
}

void DailyPuzzleCard::Show() {
  const bool solved = store().HasKey(SaveKeys::DailyPuzzleDay) && store().GetInt(SaveKeys::DailyPuzzleDay) == day_;
  const int streak = store().GetInt(SaveKeys::DailyPuzzleStreak);
  const float p = built_ ? 1.0f : puzzle_ ? puzzle_->progress() : 0.0f;
  if (rt::Image* f = Fill.get()) {
    f->SetFillAmount(p);
    f->object().SetActive(!built_);
  }
  if (rt::Text* t = Label.get()) {
    if (!built_ && puzzle_) t->text = "Daily puzzle: making it " + std::to_string(static_cast<int>(p * 100)) + "%";
    else if (!built_) t->text = "Daily puzzle: none today";
    else if (solved) t->text = "Daily puzzle solved! Streak " + std::to_string(streak);
    else t->text = streak > 0 ? "Daily puzzle  (streak " + std::to_string(streak) + ")" : "Daily puzzle";
  }
}

void DailyPuzzleCard::Play() {
  if (!built_) return;
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  // Uses the day fixed in OnStart, so the template played is the one built even if the date has
  // changed since. The game manager's fields are set before the scene change is requested.
  gm->LevelTemplate = DailyPuzzle::TemplatePath(day_);
  gm->Mode = LevelGenerator::DailyPlan(day_).family;
  gm->LevelNo = 0;
  if (GotoScene* g = GotoScene::Instance.get()) g->SceneName("GamePlay");
}
