// The controller of the level being played: loads the level that the
// game-wide state names, labels it, dresses the board and background in the
// chosen skins, runs the countdown and ends the level once.
#pragma once

#include <memory>

#include <string>
#include <vector>

#include "game/state/Shop_Type.h"
#include "platform/core/key_value_store.h"
#include "platform/core/object.h"

class GotoScene;
class Level;
class LevelCheck;
namespace rt {
class Button;
class Image;
class SpriteRenderer;
class Text;
}  // namespace rt

class LevelGenerator;
struct LevelData;

class LevelController : public rt::ComponentOf<LevelController> {
 public:
  rt::Ref<rt::Object> Shop_Panel;
  rt::Ref<rt::Button> Bomb_Btn, Screw_Btn, Plate_Btn, Timer_Btn;
  rt::Ref<rt::Text> Bomb_txt, Screw_txt, Plate_txt, Timer_txt;
  rt::Ref<rt::Object> Bomb;
  rt::Ref<GotoScene> Scene;
  rt::Ref<rt::Text> LevelNo;
  rt::Ref<rt::Text> Timer;
  bool isLevelFinalize = false;
  rt::Ref<rt::Object> LevelComp, LevelFail;
  // The top bar's buttons that would peek out under a result panel's card
  // (skip, hint, undo): put away while it shows.
  std::vector<rt::Ref<rt::Object>> UnderResult;
  rt::Ref<rt::Text> MovesText;  // the win panel's "9 moves, par 9"
  std::vector<rt::Ref<rt::Image>> StarImages;  // the win panel's three stars
  rt::Ref<rt::Object> NoWayOut;  // the "No way out" card: Undo and Retry
  rt::Ref<rt::Text> Hint_txt;    // the hint button's count
  int starsWon = 0;              // the stars of the win shown (0 before)
  rt::Ref<rt::Object> coin_pos;
  rt::Ref<rt::Object> LevelParent;
  rt::Ref<Level> currentLevel;
  rt::Ref<LevelCheck> currentCheck;  // instead of currentLevel when the level is built from the check set
  int levelIndex = 0;
  rt::Ref<rt::SpriteRenderer> Bg;  // the background picture, drawn in the world behind the board
  bool timerIsRunning = false;
  float timeRemaining = 10;
  // Countdown seconds per second of play: "play.relaxedTimerSpeed" with the
  // player's relaxed timer on, else 1; read when the level is loaded.
  float timerSpeed = 1;
  // Shown instead of the level when its file can't be used.
  rt::Ref<rt::Object> LevelError;
  rt::Ref<rt::Text> LevelErrorText;

  // Power counts over "Item0".."Item3"; writing shows "Ad" at 0 or below.
  int SetBomb() const;
  void SetSetBomb(int v);
  int SetScrew() const;
  void SetSetScrew(int v);
  int SetPlate() const;
  void SetSetPlate(int v);
  int SetTimer() const;
  void SetSetTimer(int v);

  // Hints left ("Hints"; the free ones from "play.hint.free" until first written).
  int Hints() const;
  void SetHints(int v);
  // The hint button: the next move of a shortest way from the board now, with
  // the hand; with none left the shop opens on hints.
  void UseHint();
  // The hint solver showed a hint: one is used.
  void HintShown();
  // The dead-end check found the board lost: the card with Undo and Retry;
  // the countdown waits while it is open.
  void ShowNoWayOut();
  // The undo button (and the card's): the last move taken back; false when refused.
  bool UndoMove();
  // Stars of a win: three at par or better, two within "play.stars.twoWithin"
  // times the par (rounded up), else one; three when the par is unknown.
  static int StarsFor(int moves, int par, float twoWithin);

  void UseBomb();
  void UseScrew();
  void UsePlate();
  void AddTimer();
  // The bomb button's cool-down: its overlay (child 1) empties over 2 s, then the button works again.
  void ResetBomb();

  void LevelDone(bool val);
  void LevelLoad(bool val);
  void SkipLevel();
  // What a watched skip video runs: the next level loads; nothing is unlocked.
  void SkipReward();
  void Home();

  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  // Coins that every win pays.
  static constexpr int WinCoins = 50;

  // The win panel's line of moves used against the level's par ("9 moves, par 9";
  // "par unknown" when the level file has none).
  static std::string MovesLine(int moves, int par);

  // The template path of a level of a family ("Prefebs/Levels/Strips/Level3").
  static std::string LevelPath(bool shapes, int levelNo);

  // Runs `step` on the level on screen, whichever set it is built from; false without one.
  template <class Step>
  bool OnLevel(Step step) const;

 private:
  // An endless level being made, a slice a frame, before it is shown.
  std::shared_ptr<LevelGenerator> endless_;
  void MakeEndless();
  void SetCardTitle(const std::string& title);
  void init();
  // The shop's Item_Set listener: credits the power that the shop was opened on.
  void Set_Powers(int amount);
  void Generate_Level();
  void DisplayTime(float timeToDisplay);
  int Count(int shopType) const;
  bool Spend(Shop_Type power);
  void SetCount(int shopType, int value);
  void UnlockNext(rt::KeyValueStore::Transaction& group);
};

#include "Level.h"
#include "LevelCheck.h"

template <class Step>
bool LevelController::OnLevel(Step step) const {
  if (Level* l = currentLevel.get()) return step(*l);
  if (LevelCheck* c = currentCheck.get()) return step(*c);
  return false;
}
