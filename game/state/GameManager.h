// The game-wide state of one run: chosen family and level, the loading
// screen's target, level counts and skin pictures, the shop and settings
// panels. Created by the first screen that carries it; kept across screens; a
// later copy removes itself at once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/state/LevelType.h"
#include "game/state/Shop_Type.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"

class GameManager : public rt::ComponentOf<GameManager> {
 public:
  static inline rt::Ref<GameManager> Instance;

  // --- configured
  int BG = 0;
  int Bord = 0;
  LevelType Mode = LevelType::Strips;
  int Shapes_level = 0;
  int Strips_Level = 0;
  // Of those, the levels shipped as files; the rest (endless) the generator makes when they are played.
  int Shapes_Shipped = 0;
  int Strips_Shipped = 0;
  std::string SceneName;
  bool isLoadAd = false;
  int LevelNo = 0;
  // When set, the level template played instead of the family's numbered one
  // (a level of the check set, the daily puzzle): its win unlocks nothing, and
  // its Next goes home.
  std::string LevelTemplate;
  rt::Ref<rt::Object> Shop;
  Shop_Type Shop_Open = Shop_Type::Bomb;
  rt::Ref<rt::Object> Setting_Pannel;
  std::vector<rt::Sprite> BGs;
  std::vector<rt::Sprite> Boards;
  int ad = 0;

  // The level count of the family being played.
  int LevelCount() const { return Mode == LevelType::Shapes ? Shapes_level : Strips_Level; }
  int LevelCount(LevelType family) const { return family == LevelType::Shapes ? Shapes_level : Strips_Level; }
  int ShippedCount() const { return Mode == LevelType::Shapes ? Shapes_Shipped : Strips_Shipped; }
  // The family's saved unlock progress ("Unlock_Levels" + family), held to
  // its levels (0 to count - 1); a saved value outside them is told once in the log.
  int UnlockedLevel(LevelType family) const;

  // Interstitial pacing counter: every second gameplay start asks for an interstitial.
  int Ad_call() const { return ad; }
  // How a due interstitial is shown. The ads layer sits above this one and
  // installs it; with no ads manager in the run, a due interstitial is dropped.
  static inline std::function<void()> ShowInterstitial;
  void SetAd_call(int value);

  // Shows or hides the power shop (with the click).
  void Shop_Check(bool val);
  // Shows or hides the settings panel (with the click).
  void Settings(bool val);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
  mutable int toldUnlock_[2] = {0, 0};  // the out-of-range unlock value last told, per family
};
