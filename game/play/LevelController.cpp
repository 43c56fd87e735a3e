#include "LevelController.h"

#include "DailyPuzzleCard.h"
#include "LevelBuilder.h"
#include "LevelGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "HintSolver.h"
#include "Level.h"
#include "platform/core/math.h"
#include "LevelCheck.h"
#include "OnboardingHand.h"
#include "game/ads/AdsManager.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/Shop.h"
#include "game/state/GameManager.h"
#include "game/state/GotoScene.h"
#include "game/state/PlayerSwitches.h"
#include "game/state/SaveKeys.h"
#include "game/state/SkinCatalog.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/template_library.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/image_tweens.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {
void Click() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
}
}  // namespace

std::string LevelController::LevelPath(bool shapes, int levelNo) {
  return std::string(shapes ? "Prefebs/Levels/Shapes/Level" : "Prefebs/Levels/Strips/Level") +
         std::to_string(levelNo + 1);
}

// --- power counts

// A count below 0 (another program's writing) is none left.
int LevelController::Count(int shopType) const {
  if (shopType == static_cast<int>(Shop_Type::Hint))
    return std::max(0, store().GetInt(SaveKeys::Hints, std::clamp(settings().Int("play.hint.free", 3), 0, 100)));
  return std::max(0, store().GetInt(SaveKeys::Item(shopType)));
}

void LevelController::SetCount(int shopType, int value) {
  rt::Ref<rt::Text> labels[] = {Bomb_txt, Screw_txt, Plate_txt, Timer_txt, Hint_txt};
  if (shopType < 0 || shopType > 4) return;
  if (rt::Text* t = labels[shopType].get()) t->text = value <= 0 ? "Ad" : std::to_string(value);
  store().SetInt(SaveKeys::Count(shopType), value);
}

int LevelController::Hints() const { return Count(static_cast<int>(Shop_Type::Hint)); }
void LevelController::SetHints(int v) { SetCount(static_cast<int>(Shop_Type::Hint), v); }

int LevelController::SetBomb() const { return Count(0); }
void LevelController::SetSetBomb(int v) { SetCount(0, v); }
int LevelController::SetScrew() const { return Count(1); }
void LevelController::SetSetScrew(int v) { SetCount(1, v); }
int LevelController::SetPlate() const { return Count(2); }
void LevelController::SetSetPlate(int v) { SetCount(2, v); }
int LevelController::SetTimer() const { return Count(3); }
void LevelController::SetSetTimer(int v) { SetCount(3, v); }

// --- start-up

void LevelController::OnEnable() { Shop::Item_Set.Add(this, &LevelController::Set_Powers); }

void LevelController::OnDisable() { Shop::Item_Set.Remove(this, &LevelController::Set_Powers); }

void LevelController::OnStart() {
  if (GameManager* gm = GameManager::Instance.get()) gm->SetAd_call(gm->Ad_call() + 1);
  init();
}

void LevelController::init() {
  if (rt::Button* b = Bomb_Btn.get()) b->onClick.Add(this, &LevelController::UseBomb);
  if (rt::Button* b = Screw_Btn.get()) b->onClick.Add(this, &LevelController::UseScrew);
  if (rt::Button* b = Plate_Btn.get()) b->onClick.Add(this, &LevelController::UsePlate);
  if (rt::Button* b = Timer_Btn.get()) b->onClick.Add(this, &LevelController::AddTimer);
  Generate_Level();
  SetSetBomb(SetBomb());
  SetSetPlate(SetPlate());
  SetSetScrew(SetScrew());
  SetSetTimer(SetTimer());
  if (rt::Text* t = Hint_txt.get()) t->text = Hints() <= 0 ? "Ad" : std::to_string(Hints());
}

void LevelController::Generate_Level() {
  GameManager* gm = GameManager::Instance.get();
  levelIndex = gm ? gm->LevelNo : 0;
  const bool shapes = gm && gm->Mode == LevelType::Shapes;
  const std::string path = gm && !gm->LevelTemplate.empty() ? gm->LevelTemplate : LevelPath(shapes, levelIndex);
  // The header names the level asked for, also when it can't be shown.
  if (rt::Text* t = LevelNo.get())
    t->text = DailyPuzzleCard::IsDailyTemplate(path) ? "DAILY PUZZLE" : "LEVEL " + std::to_string(levelIndex + 1);
  // A missing or broken level: a short word on the screen and the way home; the
  // file and its fault are in the log.
  auto refuse = [&] {
    if (LevelError) LevelError->SetActive(true);
    if (rt::Text* t = LevelErrorText.get())
      t->text = "Level " + std::to_string(levelIndex + 1) + " can't be opened.\nIts file is missing or damaged.";
  };
  // Past the family's shipped levels the generator makes the next one, a slice a
  // frame, before it is shown; the message card shows its progress and the way home.
  if (gm && gm->LevelTemplate.empty() && gm->ShippedCount() > 0 && levelIndex >= gm->ShippedCount() &&
      levelIndex < gm->LevelCount() &&
      !runtime().templates().Has(path)) {
    if (!endless_)
      endless_ = std::make_shared<LevelGenerator>(LevelGenerator::EndlessPlan(gm->Mode, levelIndex + 1),
                                                  LevelGenerator::kFamilySeed);
    if (LevelError) LevelError->SetActive(true);
    SetCardTitle("One moment");
    if (rt::Text* t = LevelErrorText.get())
      t->text = "Making level " + std::to_string(levelIndex + 1) + "... " +
                std::to_string(static_cast<int>(endless_->progress() * 100)) + "%";
    return;
  }
  std::string error;
  rt::Object* tmpl = runtime().templates().Load(path, &error);
  if (!tmpl) {
    refuse();
    return;
  }
  rt::Object* instance = runtime().Instantiate(*tmpl);
  if (LevelParent) instance->SetParent(LevelParent.get(), true);
  instance->SetLocalScale({1, 1, 1});
  instance->SetLocalPosition({0, -95, 0});
  Level* level = instance->GetComponentInChildren<Level>();
  // A level built from the check set reports to this controller as well.
  LevelCheck* check = level ? nullptr : instance->GetComponentInChildren<LevelCheck>();
  if (!level && !check) {
    rt::Log::Write("Template " + path + ": no Level component");
    refuse();
    return;
  }
  if (level) {
    level->_manager = this;
    currentLevel = level;
  } else {
    check->_manager = this;
    currentCheck = check;
  }
  timeRemaining = level ? level->Timer : check->Timer;
  // Kept between a tenth and full speed: the relaxed countdown never stops nor runs faster.
  timerSpeed = PlayerSwitches::RelaxedOn(runtime())
                   ? std::clamp(settings().Float("play.relaxedTimerSpeed", 0.5f), 0.1f, 1.0f)
                   : 1;
  timerIsRunning = true;
  if (gm) {
    // Saved indices outside the skin lists fall back to skin 0, with one log line each.
    const int board = SkinCatalog::SavedIndex(store(), Spin_Item::Board, static_cast<int>(gm->Boards.size()));
    const int bg = SkinCatalog::SavedIndex(store(), Spin_Item::BG, static_cast<int>(gm->BGs.size()));
    SkinCatalog::SavedIndex(store(), Spin_Item::Screw, SkinCatalog::Count(Spin_Item::Screw));  // the holes fall back quietly
    // A skin picture takes the place of the current one at the same size.
    auto dress = [](rt::SpriteRenderer* sr, const std::vector<rt::Sprite>& skins, int i) {
      if (!sr || i >= static_cast<int>(skins.size())) return;
      rt::Sprite s = skins[static_cast<size_t>(i)];
      s.size = sr->sprite.size;
      s.pivot = sr->sprite.pivot;
      sr->sprite = s;
    };
    // A check-set level has no board sprite; a shaped board is drawn in the skin's colour.
    if (rt::SpriteRenderer* sr = level ? level->Board_sp.get() : nullptr; sr && sr->sprite.shape())
      sr->sprite = LevelBuilder::BoardSprite(sr->sprite.size, sr->sprite.shape()->cornerRadius, board);
    else if (level)
      dress(level->Board_sp.get(), gm->Boards, board);
    dress(Bg.get(), gm->BGs, bg);
  }
}

// --- countdown and result

// The title of the message card (the card holds the message).
void LevelController::SetCardTitle(const std::string& title) {
  if (rt::Text* m = LevelErrorText.get())
    if (rt::Object* card = m->object().parent())
      if (rt::Object* o = card->Find("Title"))
        if (rt::Text* t = o->GetComponent<rt::Text>()) t->text = title;
}

void LevelController::MakeEndless() {
  GameManager* gm = GameManager::Instance.get();
  if (!endless_->Step(1) || !gm) {
    Generate_Level();  // the progress
    return;
  }
  const std::vector<GeneratedLevel> made = endless_->Ranked();
  endless_.reset();
  if (made.empty()) {
    rt::Log::Write("Level " + std::to_string(levelIndex + 1) + ": the generator made none");
    SetCardTitle("Oops!");
    if (rt::Text* t = LevelErrorText.get()) t->text = "Level " + std::to_string(levelIndex + 1) + " can't be made.";
    return;
  }
  const std::string path = LevelPath(gm->Mode == LevelType::Shapes, levelIndex);
  LevelBuilder::Build(runtime(), made.front().data, runtime().templates().Create(path, "Level" + std::to_string(levelIndex + 1)));
  if (LevelError) LevelError->SetActive(false);
  Generate_Level();
}

void LevelController::OnUpdate() {
  if (endless_) {
    MakeEndless();
    return;
  }
  if (!timerIsRunning || isLevelFinalize) return;
  if (OnboardingHand::Teaching()) {  // level 1's hand shows: the clock waits for the first move
    DisplayTime(timeRemaining);
    return;
  }
  if (timeRemaining > 0) {
    timeRemaining -= time().deltaTime * timerSpeed;
    DisplayTime(timeRemaining);
    return;
  }
  rt::Log::Write("Time has run out!");
  timeRemaining = 0;
  timerIsRunning = false;
  LevelDone(false);
}

void LevelController::DisplayTime(float timeToDisplay) {
  const float s = timeToDisplay + 1;
  const int minutes = static_cast<int>(std::floor(s / 60));
  const int seconds = static_cast<int>(std::floor(std::fmod(s, 60.0f)));
  char buf[64];
  const char* colour = (minutes == 0 && seconds <= 10) ? "#ff3853" : "#FFFFFF";
  std::snprintf(buf, sizeof buf, "<color=%s> %02d:%02d</color>", colour, minutes, seconds);
  if (rt::Text* t = Timer.get()) t->text = buf;
}

std::string LevelController::MovesLine(int moves, int par) {
  return std::to_string(moves) + (moves == 1 ? " move, par " : " moves, par ") +
         (par > 0 ? std::to_string(par) : std::string("unknown"));
}

void LevelController::LevelDone(bool val) {
  rt::Log::Write(std::string("Level Comp  ") + (val ? "True" : "False"));
  if (isLevelFinalize) return;
  isLevelFinalize = true;
  // The result panel has the level's way on; the top bar's skip, hint and undo would only peek out under its card.
  for (const rt::Ref<rt::Object>& b : UnderResult)
    if (rt::Object* o = b.get()) o->SetActive(false);
  SoundManager* sound = SoundManager::Instance.get();
  if (!val) {
    if (sound) sound->PlaySingleSound(2, false);
    if (LevelFail) LevelFail->SetActive(true);
    return;
  }
  if (sound) sound->PlaySingleSound(1, false);
  if (rt::Text* t = MovesText.get()) {
    int moves = 0, par = -1;
    OnLevel([&](auto& l) {
      moves = l.Moves;
      par = l.Par;
      return true;
    });
    t->text = MovesLine(moves, par);
  }
  {
    int moves = 0, par = -1;
    OnLevel([&](auto& l) {
      moves = l.Moves;
      par = l.Par;
      return true;
    });
    starsWon = StarsFor(moves, par, settings().Float("play.stars.twoWithin", 1.5f));
    for (size_t i = 0; i < StarImages.size(); ++i)
      if (rt::Image* star = StarImages[i].get())
        star->color = static_cast<int>(i) < starsWon ? rt::Color{1, 0.8f, 0.15f, 1} : rt::Color{0.55f, 0.6f, 0.7f, 0.45f};
  }
  if (LevelComp) LevelComp->SetActive(true);
  // The panel just shown is laid out now, so a flight starting on it starts in the right place.
  if (rt::UiSystem* ui = runtime().GetSystem<rt::UiSystem>()) ui->Layout();
  // The unlock and the coins of a win land together or not at all.
  rt::KeyValueStore::Transaction win(store());
  UnlockNext(win);
  // Stars and the daily puzzle's reward belong to the level that was played:
  // a family level keeps its best stars; the daily puzzle's first win of its
  // day adds the daily reward to the coins.
  int daily = 0;
  if (GameManager* gm = GameManager::Instance.get()) {
    if (gm->LevelTemplate.empty()) {
      const std::string key = SaveKeys::Stars(gm->Mode, gm->LevelNo);
      if (store().GetInt(key) < starsWon) store().SetInt(key, starsWon);
    } else if (int day = 0; DailyPuzzleCard::IsDailyTemplate(gm->LevelTemplate, &day)) {
      daily = DailyPuzzleCard::Won(store(), day);
    }
  }
  if (CoinHandler* coins = CoinHandler::Instance.get()) {
    rt::Vec3 p = coin_pos ? coin_pos->position() : rt::Vec3{};
    coins->Coins_Update(WinCoins + daily, true, true, 1.0f, {p.x, p.y});
  }
  win.Commit();
}

// The newest level of the family cleared: the next one opens.
void LevelController::UnlockNext(rt::KeyValueStore::Transaction& group) {
  GameManager* gm = GameManager::Instance.get();
  if (gm && !gm->LevelTemplate.empty()) return;  // a level outside the family's progression
  const LevelType family = gm ? gm->Mode : LevelType::Strips;
  const int count = gm ? gm->LevelCount() : 0;
  const std::string key = SaveKeys::UnlockLevels(family);
  const int u = gm ? gm->UnlockedLevel(family) : store().GetInt(key);
  if (u != levelIndex) return;
  levelIndex = u + 1;
  group.LogAfterCommit("Latest Level");
  group.LogAfterCommit(key + "   " + std::to_string(u));
  if (u + 1 < count) store().SetInt(key, levelIndex);
}

void LevelController::LevelLoad(bool val) {
  // A second tap in the frame of the first (Next twice, Next and Retry) waits for nothing: one load.
  if (runtime().screenLoadPending()) return;
  Click();
  GameManager* gm = GameManager::Instance.get();
  if (val && gm && !gm->LevelTemplate.empty()) {
    // After a level outside the progression, Next goes home.
    gm->LevelTemplate.clear();
    if (GotoScene* g = Scene.get()) g->SceneName("MainMenu");
    return;
  }
  if (val && gm) gm->LevelNo = gm->LevelNo + 1 < gm->LevelCount() ? gm->LevelNo + 1 : 0;
  runtime().LoadScreen(runtime().screenName());
}

void LevelController::SkipLevel() {
  if (AdsManager* ads = AdsManager::Instance.get())
    ads->Show_Ad_Reward(rt::Delegate(this, "next level", [this] { SkipReward(); }));
}

// A skip by video only moves on: it unlocks nothing and pays nothing. The
// level after a skipped newest one is played without being the stored one,
// so winning it stores nothing either (and still pays). The map marks the
// skipped level as passed, not won (stars won before stay).
void LevelController::SkipReward() {
  GameManager* gm = GameManager::Instance.get();
  if (gm && !gm->LevelTemplate.empty()) {  // a level outside the families: nothing to mark
    LevelLoad(true);
    return;
  }
  const std::string key = SaveKeys::Stars(gm ? gm->Mode : LevelType::Strips, gm ? gm->LevelNo : levelIndex);
  if (store().GetInt(key) == 0) store().SetInt(key, -1);
  LevelLoad(true);
}

void LevelController::Home() {
  Click();
  if (GameManager* gm = GameManager::Instance.get()) gm->LevelTemplate.clear();
  if (GotoScene* g = Scene.get()) g->SceneName("MainMenu");
}

// --- powers

// The click, then one use of the power; with none left the shop opens on it instead.
bool LevelController::Spend(Shop_Type power) {
  Click();
  const int kind = static_cast<int>(power);
  if (Count(kind) <= 0) {
    if (GameManager* gm = GameManager::Instance.get()) gm->Shop_Open = power;
    if (Shop_Panel) Shop_Panel->SetActive(true);
    return false;
  }
  SetCount(kind, Count(kind) - 1);
  return true;
}

void LevelController::UseScrew() {
  if (!Spend(Shop_Type::Screw)) return;
  // Nothing to take out: the use is given back.
  if (!OnLevel([](auto& l) { return l.RemoveScrew(); })) SetSetScrew(rt::SaturatingAdd(SetScrew(), 1, 0, INT_MAX));
}

void LevelController::UsePlate() {
  if (!Spend(Shop_Type::Plate)) return;
  if (!OnLevel([](auto& l) { return l.RemovePlate(); })) SetSetPlate(rt::SaturatingAdd(SetPlate(), 1, 0, INT_MAX));
}

void LevelController::AddTimer() {
  if (!Spend(Shop_Type::Timer)) return;
  timeRemaining += 20;
}

void LevelController::UseBomb() {
  if (!Spend(Shop_Type::Bomb)) return;
  if (Bomb) Bomb->SetActive(true);
  if (rt::Button* b = Bomb_Btn.get()) {
    b->interactable = false;
    if (rt::Object* overlay = b->object().child(1)) overlay->SetActive(true);
  }
}

void LevelController::ResetBomb() {
  rt::Button* button = Bomb_Btn.get();
  if (!button) return;
  rt::Object* overlay = button->object().child(1);
  rt::Image* fill = overlay ? overlay->GetComponent<rt::Image>() : nullptr;
  if (!fill) {
    button->interactable = true;
    return;
  }
  rt::Ref<rt::Button> b(button);
  rt::Ref<rt::Image> f(fill);
  // A later reset (another hit of the same bomb) starts the cool-down afresh.
  runtime().tweens().KillAll(*fill);
  rt::FillImage(runtime().tweens(), *fill, 0, 2).SetEase(rt::Ease::Linear).OnComplete([b, f] {
    rt::Image* image = f.get();
    if (image) image->object().SetActive(false);
    if (rt::Button* btn = b.get()) btn->interactable = true;
    if (image) image->SetFillAmount(1);
  });
}

int LevelController::StarsFor(int moves, int par, float twoWithin) {
  if (par <= 0 || moves <= par) return 3;
  const float limit = std::ceil(static_cast<float>(par) * std::clamp(twoWithin, 1.0f, 10.0f));
  return static_cast<float>(moves) <= limit ? 2 : 1;
}

void LevelController::UseHint() {
  Click();
  if (isLevelFinalize) return;
  if (Hints() <= 0) {
    if (GameManager* gm = GameManager::Instance.get()) gm->Shop_Open = Shop_Type::Hint;
    if (Shop_Panel) Shop_Panel->SetActive(true);
    return;
  }
  if (HintSolver* h = runtime().FindComponent<HintSolver>()) h->RequestHint();
}

void LevelController::HintShown() { SetHints(Hints() - 1); }

void LevelController::ShowNoWayOut() {
  if (isLevelFinalize) return;
  if (NoWayOut) NoWayOut->SetActive(true);
  timerIsRunning = false;
}

bool LevelController::UndoMove() {
  Click();
  if (isLevelFinalize) return false;
  if (!OnLevel([](auto& l) { return l.Undo(); })) return false;
  if (NoWayOut && NoWayOut->activeSelf()) {
    NoWayOut->SetActive(false);
    timerIsRunning = true;
  }
  return true;
}

void LevelController::Set_Powers(int amount) {
  GameManager* gm = GameManager::Instance.get();
  if (!gm) return;
  switch (gm->Shop_Open) {
    case Shop_Type::Bomb: SetSetBomb(rt::SaturatingAdd(SetBomb(), amount, 0, INT_MAX)); break;
    case Shop_Type::Screw: SetSetScrew(rt::SaturatingAdd(SetScrew(), amount, 0, INT_MAX)); break;
    case Shop_Type::Plate: SetSetPlate(rt::SaturatingAdd(SetPlate(), amount, 0, INT_MAX)); break;
    case Shop_Type::Timer: SetSetTimer(rt::SaturatingAdd(SetTimer(), amount, 0, INT_MAX)); break;
    case Shop_Type::Hint: SetHints(rt::SaturatingAdd(Hints(), amount, 0, INT_MAX)); break;
  }
}
