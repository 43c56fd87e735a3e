// The daily puzzle's button on the home panel. When the menu opens it makes
// today's puzzle (today by the game's calendar) a slice a frame, showing its
// progress on the button, then builds it as a level template; a tap plays it.
// A win records the day and the streak (the keys "DailyPuzzle_Day" and
// "DailyPuzzle_Streak") and pays the daily reward on top of the win's coins.
#pragma once

#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/key_value_store.h"

class DailyPuzzle;
namespace rt {
class Text;
class Image;
}  // namespace rt

class DailyPuzzleCard : public rt::ComponentOf<DailyPuzzleCard> {
 public:
  rt::Ref<rt::Text> Label;
  rt::Ref<rt::Image> Fill;  // the progress bar's fill

  static constexpr int RewardCoins = 100;
  // Today's day number from the game's calendar.
  static int Today(rt::Runtime& runtime);
  // Records a solved day; returns the coins it pays (0 when the day was already solved).
  static int Won(rt::KeyValueStore& store, int day);
  static bool IsDailyTemplate(const std::string& path, int* day = nullptr);

  DailyPuzzleCard();
  ~DailyPuzzleCard() override;
  void OnStart() override;
  void OnUpdate() override;
  void Play();
  bool ready() const;

 private:
  void Show();
  std::shared_ptr<DailyPuzzle> puzzle_;  // shared by a copy of the card (templates copy components)
  int day_ = 0;
  bool built_ = false;
};
