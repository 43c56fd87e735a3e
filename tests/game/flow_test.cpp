// The shell around a level: the sound toggles, the comfort switches (haptics,
// patterns, relaxed countdown), the countdown label, the end of
// a level and its unlock progress, and the road through the screens in game time.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>

#include "game/ads/AdsManager.h"
#include "game/ads/ConsentScreen.h"
#include "game/economy/CoinHandler.h"
#include "game/play/BoardReader.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/Level.h"
#include "game/play/OnboardingHand.h"
#include "game/play/Plates.h"
#include "game/play/Screw.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/LoadingCharacter.h"
#include "game/state/PlayerSwitches.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "game/ui/SounOnOff.h"
#include "game/state/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/headless_driver.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/physics/physics_world.h"
#include "platform/device/device.h"
#include "platform/services/services.h"
#include "platform/render/animator.h"
#include "platform/render/render_system.h"
#include "platform/render/shape_art.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

// The shipped families only (no endless levels past them) unless a test asks.
rt::RuntimeConfig Config(int endless = 0) {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  c.settings.Set("levels.endless", endless);
  return c;
}

// A runtime with every screen of the game registered; the kept game manager
// of an earlier test is let go.
class Flow : public ::testing::Test {
 protected:
  // The base runtime is prepared in full before a test opens its first screen: physics, the level
  // builder and the screens are installed here, and LoadScreen is left to the tests.
  Flow() : runtime(Config()), driver(runtime) {
    rt::Log::SetConsole(false);
    GameManager::Instance = nullptr;
    // Run state held in statics would carry over from one test to the next within the same
    // process, so it is put back here for each test.
    AdsManager::ResetRunState();
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
  }
  // A destructor's body runs before the members are destroyed, so the static reference is dropped
  // while the runtime is still alive.
  ~Flow() override { GameManager::Instance = nullptr; }

  rt::AudioSource* Effects() { return SoundManager::Instance->audio_src_Other.get(); }
  rt::AudioSource* Music() { return SoundManager::Instance->audio_src_Bg.get(); }
  // Runs frames until the effects source has stopped and returns false if it is still busy when
  // the limit is reached. Tests call it before a click, since an earlier sound still playing would
  // make an isPlaying check pass by itself.
  bool Silent() {
    return driver.RunUntil([&] { return !Effects()->isPlaying(); }, 5);
  }

  // Opens level `number` (0-based) of Strips on the gameplay screen.
  LevelController* Play(int number) {
    // The manager has to exist before Mode and LevelNo are written, and both are written before
    // the load, because the level that comes up is chosen by them.
    SharedObjects::EnsureGameManager(runtime);
    GameManager::Instance->Mode = LevelType::Strips;
    GameManager::Instance->LevelNo = number;
    runtime.LoadScreen("GamePlay");
    return Started();
  }
  LevelController* Started() {
    // The lambda looks the controller up again on every try, so after a reload the caller gets the
    // one on the new screen. The result is null if none turned up within the limit. Pointers from
    // before a reload must not be used further.
    LevelController* lc = nullptr;
    driver.RunUntil([&] { return (lc = runtime.FindComponent<LevelController>()) && lc->started(); }, 2);
    return lc;
  }
  std::string TimerText(LevelController* lc) { return lc->Timer->text; }
  // Opens the settings panel of the screen and returns its comfort switches.
  PlayerSwitches* Switches() {
    // The frame after opening lets the panel's components start, which the callers check with
    // started(). A screen without a settings panel gives null.
    GameManager::Instance->Settings(true);
    driver.Frame();
    rt::Object* panel = GameManager::Instance->Setting_Pannel.get();
    return panel ? panel->GetComponent<PlayerSwitches>() : nullptr;
  }
  // The tests count on a key that was never written reading as 0.
  int Key(const char* key) { return runtime.store().GetInt(key); }

  // The capture is declared first, so it is built before the runtime and destroyed after it. The
  // driver comes last because it is built from the runtime.
  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
};

// An off switch reads as off at a glance: its whole button turns grey, not
// only a slash over the green face. And both buttons that skip a level say so
// next to their video mark.
TEST_F(Flow, OffSwitchesTurnGreyAndTheSkipButtonsSaySkip) {
  Play(0);
  PlayerSwitches* switches = Switches();
  ASSERT_TRUE(switches);
  rt::Object* panel = GameManager::Instance->Setting_Pannel.get();
  SounOnOff* toggles = panel->GetComponent<SounOnOff>();
  toggles->Sound->Click();
  driver.Frame();
  rt::Object* off = toggles->S_Cancel.get();
  ASSERT_TRUE(off->activeInHierarchy());
  const rt::Image* shade = off->GetComponent<rt::Image>();
  ASSERT_TRUE(shade);
  EXPECT_NE(shade->sprite.path().find("grey"), std::string::npos) << shade->sprite.path();
  const rt::Rect face = toggles->Sound->object().GetComponent<rt::RectTransform>()->rect();
  const rt::Rect grey = off->GetComponent<rt::RectTransform>()->rect();
  EXPECT_GE(grey.w, face.w);
  EXPECT_GE(grey.h, face.h);
  EXPECT_TRUE(off->Find("Mark")) << "and struck through";
  GameManager::Instance->Settings(false);

  LevelController* lc = runtime.FindComponent<LevelController>();
  for (rt::Object* skip : {runtime.FindObject("HUD")->Find("SafeArea")->Find("Skip"), lc->LevelFail->Find("Skip")}) {
    ASSERT_TRUE(skip);
    rt::Object* label = skip->Find("Label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetComponent<rt::Text>()->text, "Skip");
    EXPECT_EQ(skip->Find("Icon")->GetComponent<rt::Image>()->sprite.path(), "art/icon_video.svg");
  }
}

// The order of the four clicks matters: each starts from the state the one before left, going
// through effects off, music off, effects on and music on.
TEST_F(Flow, SoundTogglesClickOnlyWhenSwitchingEffectsOff) {
  Play(0);
  runtime.FindObject("Settings")->GetComponent<rt::Button>()->Click();
  driver.Frame();
  rt::Object* panel = runtime.FindObject("Setting_Pannel");
  ASSERT_TRUE(panel && panel->activeSelf());
  // The manager must hold the very object found by name, as Switches() reaches the panel through
  // the manager.
  EXPECT_EQ(GameManager::Instance->Setting_Pannel.get(), panel);
  SounOnOff* toggles = panel->GetComponent<SounOnOff>();
  ASSERT_TRUE(toggles->started());
  // Fresh install: both on, both marks hidden.
  EXPECT_TRUE(toggles->s_val && toggles->m_val);
  EXPECT_FALSE(toggles->S_Cancel->activeSelf());
  EXPECT_FALSE(toggles->M_Cancel->activeSelf());

  // Whatever the steps above may have started has to end first, or the check after the next click
  // would prove nothing.
  ASSERT_TRUE(Silent());
  toggles->Sound->Click();  // on -> off: the click still sounds
  EXPECT_TRUE(Effects()->isPlaying());
  // The stored flag is reversed: 1 means off and 0 means on, so a fresh store without the key has
  // sound on.
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Sound), 1);
  EXPECT_TRUE(toggles->S_Cancel->activeSelf());

  // The click heard just above has to fade before silence can be expected from the music button.
  ASSERT_TRUE(Silent());
  toggles->Music->Click();  // effects off: the music changes without a click
  EXPECT_FALSE(Effects()->isPlaying());
  EXPECT_TRUE(Music()->mute());
  EXPECT_TRUE(Music()->isPlaying()) << "muted, not stopped";
  EXPECT_TRUE(toggles->M_Cancel->activeSelf());

  // No wait is needed here, as the effects source was found silent after the last click and this
  // one must leave it so.
  toggles->Sound->Click();  // off -> on: silent
  EXPECT_FALSE(Effects()->isPlaying());
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Sound), 0);
  EXPECT_FALSE(toggles->S_Cancel->activeSelf());

  toggles->Music->Click();  // effects on again: this one clicks, the music comes back
  EXPECT_TRUE(Effects()->isPlaying());
  EXPECT_FALSE(Music()->mute());
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Music), 0);

  panel->Find("Close")->GetComponent<rt::Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
}

// With a clip of 0.4 s, the first play starts at 0, the repeat is asked for at 0.2 and the source
// is checked at 0.45. A repeat that was let through would sound until 0.6.
TEST_F(Flow, ASourceStillPlayingSkipsItsOwnRepeat) {
  Play(0);
  SoundManager* sound = SoundManager::Instance.get();
  rt::AudioSource* own = runtime.CreateObject("Screw")->AddComponent<rt::AudioSource>();
  const float length = sound->GameplayClips[1]->length();
  ASSERT_GT(length, 0.05f);
  sound->PlaySingleSound(1, own);
  driver.RunFor(length / 2);
  sound->PlaySingleSound(1, own);  // skipped: a stacked copy would still sound after `length`
  driver.RunFor(length / 2 + 0.05f);
  EXPECT_FALSE(own->isPlaying());
  sound->PlaySingleSound(1, own);  // free again: plays
  EXPECT_TRUE(own->isPlaying());
  // With effects off nothing plays on it.
  driver.RunFor(length + 0.05f);
  runtime.store().SetInt(SaveKeys::Sound, 1);
  sound->PlaySingleSound(1, own);
  EXPECT_FALSE(own->isPlaying());
}

TEST_F(Flow, CountdownLabelAndTheLossOnTheFrameAfterZero) {
  runtime.store().SetInt(SaveKeys::Onboarding(LevelType::Strips), 1);  // taught already: level 1's clock runs
  LevelController* lc = Play(0);
  ASSERT_TRUE(lc && lc->timerIsRunning);
  const float dt = 1.0f / 60.0f;
  struct Case {
    float left;
    const char* text;
  };
  const Case cases[] = {{59.5f, "<color=#FFFFFF> 01:00</color>"},
                        {10.2f, "<color=#FFFFFF> 00:11</color>"},
                        {9.7f, "<color=#ff3853> 00:10</color>"},
                        {0.005f - dt, "<color=#ff3853> 00:00</color>"}};  // the last frame, below zero
  for (const Case& c : cases) {
    lc->timeRemaining = c.left + dt;
    driver.Frame();
    EXPECT_EQ(TimerText(lc), c.text) << c.left;
  }
  EXPECT_FALSE(lc->isLevelFinalize);
  EXPECT_FALSE(log.Contains("Time has run out!"));
  driver.Frame();
  EXPECT_TRUE(log.Contains("Time has run out!"));
  EXPECT_TRUE(lc->isLevelFinalize);
  EXPECT_FALSE(lc->timerIsRunning);
  EXPECT_EQ(lc->timeRemaining, 0);
  EXPECT_TRUE(lc->LevelFail->activeSelf());
}

TEST_F(Flow, ALevelIsWonOrLostOnlyOnce) {
  // Both orders are run, because whichever call comes first has to decide the panel, the coins and
  // the unlock progress.
  for (bool first : {true, false}) {
    SCOPED_TRACE(first ? "won, then lost" : "lost, then won");
    // The coins and the progress are set again on each pass, since the first pass wins and leaves
    // 1050 coins and one more unlocked level.
    runtime.store().SetInt(SaveKeys::CoinCounter, 1000);
    runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 0);
    LevelController* lc = Play(0);
    ASSERT_TRUE(lc);
    lc->LevelDone(first);
    // The text is taken between the two calls and compared half a second later, so a second result
    // that set the countdown going again would show.
    const std::string timerText = TimerText(lc);
    lc->LevelDone(!first);
    driver.RunFor(0.5f);
    EXPECT_EQ(lc->LevelComp->activeSelf(), first);
    EXPECT_EQ(lc->LevelFail->activeSelf(), !first);
    EXPECT_EQ(TimerText(lc), timerText) << "the countdown stands still";
    EXPECT_EQ(runtime.store().GetInt(SaveKeys::CoinCounter), first ? 1050 : 1000);
    EXPECT_EQ(runtime.store().GetInt(SaveKeys::UnlockLevels(LevelType::Strips)), first ? 1 : 0);
    // The capture is cleared afterwards so that the count of two holds for each pass alone.
    EXPECT_EQ(log.Count("Level Comp  "), 2u);  // both calls log, one counts
    log.Clear();
  }
}

TEST_F(Flow, UnlockProgressAndTheNextLevel) {
  struct Case {
    const char* label;
    int unlocked;  // stored before
    int played;
    bool skipFirst;  // skip `played` (the reward action), then win the level after it: nothing is unlocked
    int storedAfter;
    int nextAfter;
  };
  const int count = runtime.settings().Int("levels.strips", 0);  // the shipped family's size
  ASSERT_GT(count, 6);
  const Case cases[] = {
      {"newest level", 3, 3, false, 4, 4},
      {"last level of the family", count - 1, count - 1, false, count - 1, 0},
      {"an older level", 5, 2, false, 5, 3},
      {"after a skip of the newest", 3, 3, true, 3, 5},
      {"after a skip of an older level", 5, 2, true, 5, 4},
      {"after a skip of the family's last level", count - 1, count - 1, true, count - 1, 1},
  };
  const std::string key = SaveKeys::UnlockLevels(LevelType::Strips);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    runtime.store().SetInt(key, c.unlocked);
    runtime.store().SetInt(SaveKeys::CoinCounter, 0);
    LevelController* lc = Play(c.played);
    ASSERT_TRUE(lc);
    ASSERT_EQ(GameManager::Instance->LevelCount(), count);
    if (c.skipFirst) {
      lc->SkipReward();  // what a watched skip video runs
      lc = Started();
      ASSERT_EQ(lc->levelIndex, c.played + 1 < count ? c.played + 1 : 0);
      EXPECT_EQ(runtime.store().GetInt(key), c.unlocked) << "a skip unlocks nothing";
      EXPECT_EQ(runtime.store().GetInt(SaveKeys::CoinCounter), 0) << "and pays nothing";
    }
    lc->LevelDone(true);
    EXPECT_EQ(runtime.store().GetInt(key), c.storedAfter);
    EXPECT_EQ(runtime.store().GetInt(SaveKeys::CoinCounter), 50) << "every win pays";
    lc->LevelLoad(true);
    lc = Started();
    ASSERT_TRUE(lc);
    EXPECT_EQ(GameManager::Instance->LevelNo, c.nextAfter);
    EXPECT_EQ(lc->levelIndex, c.nextAfter);
  }
}

// Unlock progress saved beyond the family (an older or damaged save) is held
// to its levels with one log line: the map, the menu and the win all see a
// real level.
TEST_F(Flow, SavedUnlockProgressOutsideTheFamilyIsHeldToItsLevels) {
  struct Case {
    int saved;
    int held;
  };
  const std::string key = SaveKeys::UnlockLevels(LevelType::Strips);
  const int last = runtime.settings().Int("levels.strips", 0) - 1;  // the family's last level
  // The value 4 in the table has to be a real level with one after it, so that it is kept as it is
  // and its win can reach 5.
  ASSERT_GT(last, 4);
  for (const Case& c : {Case{last + 88, last}, Case{INT_MAX, last}, Case{-5, 0}, Case{INT_MIN, 0}, Case{4, 4}}) {
    SCOPED_TRACE(c.saved);
    // Cleared before the bad value is stored, so the count further down covers this case only.
    log.Clear();
    runtime.store().SetInt(key, c.saved);
    SharedObjects::EnsureGameManager(runtime);
    // Asking three times shows that a value is held and logged once, not at every read.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GameManager::Instance->UnlockedLevel(LevelType::Strips), c.held);
    EXPECT_EQ(log.Count("is not a level of the family"), c.saved == c.held ? 0u : 1u);
    LevelController* lc = Play(c.held);
    ASSERT_TRUE(lc);
    lc->LevelDone(true);
    // A win from a held value goes on as from a true one: a saved -5 is held to 0 and becomes 1,
    // while a value held to the last level stays there.
    EXPECT_EQ(GameManager::Instance->UnlockedLevel(LevelType::Strips), std::min(c.held + 1, last))
        << "the win moves on from the held level";
  }
}

// Each hand-over, in game time: a screen starts, waits a frame, fills its bar
// over its fixed time and asks for the next screen, which loads at the end of
// that frame. Half-speed game time doubles the real time, not the game time.
TEST_F(Flow, TheRoadOfOneLevelInGameTime) {
  // Half speed sets game time and real time apart, so a screen that timed itself by the wrong
  // clock would miss the limits below.
  runtime.SetTimeScale(0.5f);
  double gameAt = 0, realAt = 0;
  std::string seen;
  // Runs until the named screen is current and leaves the time this took in gameAt and realAt.
  // Both count from the call, so they measure one screen's stay only if the wait begins as soon as
  // that screen has come up.
  auto waitFor = [&](const std::string& name) {
    const double g = runtime.clock().time, r = runtime.clock().realTime;
    const bool ok = driver.RunUntil([&] { return runtime.screenName() == name; }, 30);
    gameAt = runtime.clock().time - g;
    realAt = runtime.clock().realTime - r;
    return ok;
  };
  // A driver frame is 1/60 s of real time, and the time scale of 0.5 makes it 1/120 s of game
  // time.
  const double frame = 1.0 / 120;  // one frame of game time at half speed
  runtime.LoadScreen(0);
  ASSERT_TRUE(waitFor("Splash"));
  ASSERT_TRUE(waitFor("MainMenu"));
  // The extra frame is the one the screen waits before its bar starts. The tolerance is one and a
  // half frames, 0.0125 s, so a delay of two frames more would fail.
  EXPECT_NEAR(gameAt, 6 + frame, 1.5 * frame);
  EXPECT_NEAR(realAt, 2 * gameAt, 1e-3);

  // The family's play button opens its map; level 1 opens the level.
  driver.Frame();
  runtime.FindObject("Strips")->GetComponent<rt::Button>()->Click();
  driver.Frame();
  runtime.FindObject("Level1")->GetComponent<rt::Button>()->Click();
  // The screen in between is not the goal: SceneName already holds the level's screen while
  // Loading is still to come.
  EXPECT_EQ(GameManager::Instance->SceneName, "GamePlay");
  ASSERT_TRUE(waitFor("Loading"));
  // The stay is timed by hand here, because the wait for the worker comes in between and the next
  // waitFor would count only from the moment he sits.
  const double loadingFrom = runtime.clock().time;
  // The worker walks its path and sits down before the bar is full.
  rt::Ref<LoadingCharacter> worker(runtime.FindComponent<LoadingCharacter>());
  ASSERT_TRUE(worker);
  rt::Animator* anim = worker->object().GetComponent<rt::Animator>();
  // Reaching the clip is not enough. The checks that follow also want the Loading screen to be
  // current still and every point of the path to be used up.
  ASSERT_TRUE(driver.RunUntil([&] { return anim->currentClip() == "Win"; }, 10));
  EXPECT_EQ(runtime.screenName(), "Loading");
  EXPECT_EQ(worker->count, static_cast<int>(worker->points.size()));
  ASSERT_TRUE(waitFor("GamePlay"));
  EXPECT_NEAR(runtime.clock().time - loadingFrom, 2.5 + frame, 1.5 * frame);
  EXPECT_FALSE(worker) << "the loading screen is gone";

  LevelController* lc = Started();
  ASSERT_TRUE(lc);
  EXPECT_EQ(lc->levelIndex, 0);
  // The way home passes through Loading too. The second wait starts when Loading has come up, so
  // gameAt covers that screen alone.
  lc->Home();
  ASSERT_TRUE(waitFor("Loading"));
  ASSERT_TRUE(waitFor("MainMenu"));
  EXPECT_NEAR(gameAt, 2.5 + frame, 1.5 * frame);
}

// The sign of the x scale follows the last sideways move. Walking from x 0 to -2 gives -0.7, and a
// further leg straight up has no sideways part and leaves it. With a single point there is no leg
// to walk, and the scale stays at 1.
TEST_F(Flow, TheWorkerWalksItsPathFacingTheWayItGoesAndSits) {
  struct Case {
    const char* label;
    std::vector<rt::Vec3> path;
    float toiletX;
    float facing;  // x scale when seated
  };
  const Case cases[] = {
      {"one point: no turn", {{1, 0, 0}}, 1, 1},
      {"walks left", {{0, 0, 0}, {-2, 0, 0}}, -3, -0.7f},
      {"left, then straight up keeps facing left", {{0, 0, 0}, {-2, 0, 0}, {-2, 2, 0}}, -2, -0.7f},
      {"right", {{0, 0, 0}, {2, 1, 0}}, 4, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rt::Object* toilet = runtime.CreateObject("Toilet");
    toilet->SetPosition({c.toiletX, 0, 0});
    // The object is made inactive so that the animator's clips and the worker's path are filled in
    // before anything on it starts. SetActive below sets it going.
    rt::Object* o = runtime.CreateObject("Worker", nullptr, false);
    rt::Animator* anim = o->AddComponent<rt::Animator>([](rt::Animator& a) {
      a.clips = {{"Idle", {rt::Sprite{}}, 1}, {"Walk", {rt::Sprite{}}, 8}, {"Win", {rt::Sprite{}}, 1, false}};
    });
    std::vector<rt::Ref<rt::Object>> points;
    for (rt::Vec3 p : c.path) {
      points.emplace_back(runtime.CreateObject("P"));
      points.back()->SetPosition(p);
    }
    LoadingCharacter* w = o->AddComponent<LoadingCharacter>([&](LoadingCharacter& l) {
      l.Toilet = toilet;
      l.points = points;
      l.t = 4;
    });
    o->SetActive(true);
    driver.Frame();
    EXPECT_EQ(anim->currentClip(), "Walk");
    driver.RunFor(2);
    EXPECT_EQ(w->count, static_cast<int>(c.path.size()));
    EXPECT_EQ(anim->currentClip(), "Win");
    // The seat is the toilet's x, not that of the last point: in the second case the path ends at
    // -2 and the worker sits at -3.
    EXPECT_NEAR(o->position().x, c.toiletX, 1e-4);
    EXPECT_FLOAT_EQ(o->localScale().x, c.facing);
    // The case's objects are removed and a frame is run, so the next case begins without a second
    // worker or leftover points.
    o->Destroy();
    toilet->Destroy();
    for (auto& p : points) p->Destroy();
    driver.Frame();
  }
}

// The stored values do not all read the same way. For haptics and patterns 1 means off, for the
// relaxed countdown 1 means on. One click on each therefore stores three ones, yet shows two marks
// and hides the third.
TEST_F(Flow, SwitchesAreSavedAndTheNextPanelShowsThem) {
  for (const char* screen : {"GamePlay", "MainMenu"}) {
    SCOPED_TRACE(screen);
    // The keys are deleted rather than set, so each screen is tested with the defaults of a player
    // who has never touched a switch.
    runtime.store().DeleteKey(SaveKeys::Haptics);
    runtime.store().DeleteKey(SaveKeys::Patterns);
    runtime.store().DeleteKey(SaveKeys::RelaxedTimer);
    if (std::string(screen) == "GamePlay") Play(0);
    else {
      runtime.LoadScreen(screen);
      driver.Frames(3);
    }
    PlayerSwitches* p = Switches();
    ASSERT_TRUE(p && p->started());
    // Fresh install: haptics and patterns on, the relaxed countdown off.
    EXPECT_FALSE(p->H_Cancel->activeSelf());
    EXPECT_FALSE(p->P_Cancel->activeSelf());
    EXPECT_TRUE(p->R_Cancel->activeSelf());
    for (rt::Button* b : {p->Haptics.get(), p->Patterns.get(), p->Relaxed.get()}) b->Click();
    EXPECT_EQ(Key(SaveKeys::Haptics), 1);
    EXPECT_EQ(Key(SaveKeys::Patterns), 1);
    EXPECT_EQ(Key(SaveKeys::RelaxedTimer), 1);
    EXPECT_TRUE(p->H_Cancel->activeSelf());
    EXPECT_TRUE(p->P_Cancel->activeSelf());
    EXPECT_FALSE(p->R_Cancel->activeSelf());

    // The next screen's panel reads the saved switches.
    runtime.LoadScreen(screen);
    driver.Frames(3);
    // The reload replaced the panel, so the old pointer must not be used again. Nothing but the
    // store carries the three values over.
    p = Switches();
    ASSERT_TRUE(p && p->started());
    EXPECT_TRUE(p->H_Cancel->activeSelf());
    EXPECT_TRUE(p->P_Cancel->activeSelf());
    EXPECT_FALSE(p->R_Cancel->activeSelf());
  }
}

// The counter goes up only for pulses that are really given. It reads 1 after the first, stays 1
// through switching off and a refused pulse, and reads 2 after switching on.
TEST_F(Flow, HapticsSwitchSilencesThePulseAndSwitchingOnGivesOne) {
  Play(0);
  rt::Device& device = rt::Device::Of(runtime);
  device.HapticPulse();
  EXPECT_EQ(device.hapticPulses(), 1);
  PlayerSwitches* p = Switches();
  ASSERT_TRUE(p);
  p->Haptics->Click();  // off
  device.HapticPulse();
  EXPECT_EQ(device.hapticPulses(), 1);
  p->Haptics->Click();  // on: one pulse to feel it
  EXPECT_EQ(device.hapticPulses(), 2);
}

TEST_F(Flow, RelaxedCountdownRunsAtHalfSpeedFromTheNextLevelLoad) {
  runtime.store().SetInt(SaveKeys::Onboarding(LevelType::Strips), 1);  // taught already: level 1's clock runs
  LevelController* lc = Play(0);
  ASSERT_TRUE(lc && lc->timerIsRunning);
  const float full = lc->timeRemaining;
  ASSERT_GT(full, 12);
  driver.RunFor(4);
  EXPECT_NEAR(full - lc->timeRemaining, 4, 0.1);
  // Switched on mid-level: this level keeps its pace.
  PlayerSwitches* p = Switches();
  ASSERT_TRUE(p);
  p->Relaxed->Click();
  ASSERT_EQ(Key(SaveKeys::RelaxedTimer), 1);
  GameManager::Instance->Settings(false);  // the open panel holds the countdown
  float before = lc->timeRemaining;
  driver.RunFor(4);
  EXPECT_NEAR(before - lc->timeRemaining, 4, 0.1);

  lc = Play(0);
  ASSERT_TRUE(lc && lc->timerIsRunning);
  EXPECT_NEAR(lc->timeRemaining, full, 0.05);
  driver.RunFor(4);
  EXPECT_NEAR(full - lc->timeRemaining, 2, 0.1);
  // Still a countdown: it runs out in twice the level's time and the level is lost.
  EXPECT_TRUE(driver.RunUntil([&] { return lc->isLevelFinalize; }, 2 * full + 2));
  EXPECT_FALSE(lc->timerIsRunning);
  EXPECT_TRUE(lc->LevelFail->activeSelf());
}

TEST_F(Flow, PlatesCarryTheirLayersPatternUntilTheSwitchIsOffAtTheNextLevel) {
  // Collects the pattern of every plate found on screen. A plate whose sprite carries no shape art
  // has no pattern to read and is left out.
  auto kinds = [&] {
    std::vector<rt::PatternKind> out;
    for (Plates* p : runtime.FindComponents<Plates>())
      if (const rt::ShapeArt* art = p->object().GetComponent<rt::SpriteRenderer>()->sprite.shape()) out.push_back(art->pattern.kind);
    return out;
  };
  Play(3);
  std::vector<rt::PatternKind> on = kinds();
  // Without this check an empty list would let the loop below pass without testing a single plate.
  ASSERT_FALSE(on.empty());
  for (rt::PatternKind k : on) EXPECT_NE(k, rt::PatternKind::None);
  PlayerSwitches* p = Switches();
  ASSERT_TRUE(p);
  p->Patterns->Click();
  EXPECT_EQ(kinds(), on) << "the level on screen keeps its look";
  // The same level is opened again, so the switch is the only difference between the two looks.
  Play(3);
  for (rt::PatternKind k : kinds()) EXPECT_EQ(k, rt::PatternKind::None);
}

TEST(PlatePatterns, EveryShippedLayerPatternIsKnownAndBadNamesAreRefused) {
  rt::Settings s;
  s.Load(rt::AssetPath("settings.json"));
  const std::vector<std::string> names = s.StringList("play.layerPatterns");
  ASSERT_EQ(names.size(), 20u);
  // The loop begins at index 1, so the first entry of the list is not put to the parser.
  for (size_t i = 1; i < names.size(); ++i) {
    rt::ShapePattern p;
    EXPECT_TRUE(rt::ParsePattern(names[i], p)) << names[i];
  }
  rt::ShapePattern p;
  // A pattern is written as a name and an angle with a colon between them: here the name gives the
  // kind and 135 the angle.
  ASSERT_TRUE(rt::ParsePattern("waves:135", p));
  EXPECT_EQ(p.kind, rt::PatternKind::Waves);
  EXPECT_EQ(p.angle, 135);
  // The parser has to take the whole text or nothing: an unknown name, a colon without a number,
  // letters after the number and a value that is not a number are all refused.
  for (const char* bad : {"", "none", "stripe", "stripes:", "stripes:x", "stripes:45deg", "dots:nan"})
    EXPECT_FALSE(rt::ParsePattern(bad, p)) << bad;
}

// While level 1's hand teaches, the countdown waits for the first move, and
// the hand never hides the screw or hole it points at.
TEST_F(Flow, LevelOnesCountdownWaitsForTheFirstMoveAndTheHandHidesNothing) {
  LevelController* lc = Play(0);
  ASSERT_TRUE(lc);
  OnboardingHand* h = runtime.FindComponent<OnboardingHand>();
  ASSERT_TRUE(h);
  const float full = lc->currentLevel->Timer;
  auto clear = [&] {
    // The hand's picture and the target's lifted screw (radius 1.15 x 48, in the level's units) keep apart.
    const rt::Vec2 hand = h->hand()->localPosition().xy(), at = h->target()->object().localPosition().xy();
    const float half = 75;
    const float dx = std::max({hand.x - half - at.x, at.x - (hand.x + half), 0.0f});
    const float dy = std::max({hand.y - half - at.y, at.y - (hand.y + half), 0.0f});
    return std::sqrt(dx * dx + dy * dy) >= 1.15f * 48;
  };
  ASSERT_TRUE(driver.RunUntil([&] { return h->target() != nullptr && h->hand() != nullptr; }, 2));
  for (int i = 0; i < 30; ++i) {
    driver.RunFor(0.1f);
    ASSERT_TRUE(h->target() && h->hand());
    EXPECT_TRUE(clear()) << "at " << i;
  }
  EXPECT_FLOAT_EQ(lc->timeRemaining, full) << "the clock waits while the hand shows";
  Screw* lift = h->target();
  lift->_click->Click();
  driver.Frames(3);
  EXPECT_TRUE(clear()) << "pointing at a hole";
  EXPECT_FLOAT_EQ(lc->timeRemaining, full) << "a lift is not a move yet";
  h->target()->_click->Click();
  driver.RunFor(1);
  EXPECT_LT(lc->timeRemaining, full - 0.5f) << "the first move starts the clock";
}

TEST_F(Flow, LevelOnesHandPointsAtAScrewThenAHoleAndIsGoneForGoodOnceFollowed) {
  auto hand = [&] { return runtime.FindComponent<OnboardingHand>(); };
  // The hand counts as pointing when it is visible and less than 120 world units from its target.
  // The target is read without a check, so callers make sure first that there is one.
  auto near = [](OnboardingHand* h) {
    return h->hand() && h->hand()->activeInHierarchy() &&
           rt::Distance(h->hand()->position().xy(), h->target()->object().position().xy()) < 120;
  };
  Play(0);
  OnboardingHand* h = hand();
  ASSERT_TRUE(h);
  // The hand has no target straight after the level starts, so it is given time to find one.
  ASSERT_TRUE(driver.RunUntil([&] { return h->target() != nullptr; }, 2));
  EXPECT_EQ(h->step(), OnboardingHand::Step::Lift);
  Screw* lift = h->target();
  EXPECT_TRUE(lift->IsScrew());
  EXPECT_TRUE(near(h));

  lift->_click->Click();
  driver.Frame();
  ASSERT_EQ(h->step(), OnboardingHand::Step::Place);
  // Holes and screws are the same class, and IsScrew() tells whether one is filled. That is why
  // this target is empty now and turns into a screw after it is clicked further down.
  Screw* place = h->target();
  ASSERT_TRUE(place);
  EXPECT_FALSE(place->IsScrew());
  EXPECT_TRUE(near(h));
  lift->_click->Click();  // set down again: back to the first step, nothing saved
  driver.Frame();
  EXPECT_EQ(h->step(), OnboardingHand::Step::Lift);
  EXPECT_EQ(Key(SaveKeys::Onboarding(LevelType::Strips).c_str()), 0);

  lift->_click->Click();
  driver.Frame();
  // Lifting the same screw again must lead to the same hole, so the pointer kept from the first
  // round can be clicked.
  ASSERT_EQ(h->target(), place);
  place->_click->Click();
  driver.Frames(2);
  EXPECT_TRUE(place->IsScrew());
  EXPECT_EQ(Key(SaveKeys::Onboarding(LevelType::Strips).c_str()), 1);
  EXPECT_EQ(h->step(), OnboardingHand::Step::Off);
  EXPECT_FALSE(runtime.FindObject("Onboarding_Hand"));

  // Done for good on Strips; never on another level; Shapes still teaches.
  Play(0);
  // The second of play gives a hand time to appear; looking at once would find none in any case.
  driver.RunFor(1);
  EXPECT_FALSE(runtime.FindObject("Onboarding_Hand"));
  // With the saved mark gone, the missing hand on the next level can only be due to the level
  // itself.
  runtime.store().DeleteKey(SaveKeys::Onboarding(LevelType::Strips));
  Play(1);
  driver.RunFor(1);
  EXPECT_FALSE(runtime.FindObject("Onboarding_Hand"));
  // Each family has its own mark under its own key, so what was learned on Strips says nothing
  // about Shapes.
  GameManager::Instance->Mode = LevelType::Shapes;
  GameManager::Instance->LevelNo = 0;
  runtime.LoadScreen("GamePlay");
  driver.RunFor(1);
  EXPECT_TRUE(runtime.FindObject("Onboarding_Hand"));
}

TEST_F(Flow, ATapBetweenTwoCloseHolesGoesToTheNearerAndEveryHolesTapAreaIs48Dp) {
  // Taps go through the real camera of a drawn (offscreen) phone screen.
  rt::DisplayOptions display;
  display.headless = true;
  display.width = 1080;
  display.height = 1920;
  std::string error;
  auto made = rt::RenderSystem::Create(runtime.settings(), display, &error);
  ASSERT_TRUE(made) << error;
  // The runtime takes over the render system, and the camera reference stays good as long as the
  // runtime keeps it. Both systems are added before the first level is opened.
  const rt::Camera2D& camera = runtime.AddSystem(std::move(made))->camera();
  rt::UiSystem::Install(runtime);
  for (int levelNo : {0, 5, 11}) {
    SCOPED_TRACE("level " + std::to_string(levelNo + 1));
    Play(levelNo);
    driver.RunFor(0.5f);
    Level* level = Level::Instance.get();
    ASSERT_TRUE(level);
    // Both ends are turned into pixels before measuring, so the camera's zoom for each level is
    // part of the result.
    auto pixels = [&](rt::Vec2 p, rt::Vec2 q) { return rt::Distance(camera.WorldToPixel(p), camera.WorldToPixel(q)); };
    for (const rt::Ref<Screw>& s : level->_Screws) {
      const rt::Button* tap = s->_click.get();
      const rt::Vec2 c = s->object().position().xy();
      // The button's radius is in its own units and has to be scaled to the world before it is
      // compared.
      const float r = tap->worldRadius * tap->object().lossyScale().x;
      // A width of 1080 pixels stands for 360 dp, so 48 dp are 144 pixels. The tenth below that
      // leaves room for float rounding.
      EXPECT_GE(2 * pixels(c, c + rt::Vec2{r, 0}), 143.9f) << "48 dp on the 1080-wide screen";
      EXPECT_GT(r, 96 * 1.15f / 2 * tap->object().lossyScale().x) << "larger than the lifted screw drawn";
    }
  }
  // Two holes close together, their tap circles overlapping: the nearer one takes the tap.
  Level* level = Level::Instance.get();
  // The level opened last by the loop is still on screen. The search below picks the hole nearest
  // to this one.
  Screw* a = level->_Screws[0].get();
  Screw* b = nullptr;
  for (const rt::Ref<Screw>& s : level->_Screws)
    if (s.get() != a && (!b || rt::Distance(s->object().position().xy(), a->object().position().xy()) <
                                   rt::Distance(b->object().position().xy(), a->object().position().xy())))
      b = s.get();
  ASSERT_TRUE(b);
  // Closer than any level places them: a screw's width apart.
  const rt::Vec2 pa = a->object().position().xy();
  // A direction of length 1 from the first hole to the second. The two must not share a position,
  // or this would divide by zero.
  const rt::Vec2 dir = (b->object().position().xy() - pa) / rt::Distance(b->object().position().xy(), pa);
  const float apart = 100 * a->object().lossyScale().x;
  b->object().SetPosition({pa + dir * apart, b->object().position().z});
  // The hole was moved by hand, so a frame is run before any tap is tried.
  driver.Frame();
  const rt::Vec2 pb = b->object().position().xy();
  // The taps below prove something only where both circles could take them. The radius was shown
  // to be above 55.2 units before scaling, so two of them reach past the 100 units between the
  // holes.
  ASSERT_LT(rt::Distance(pa, pb), 2 * a->_click->worldRadius * a->_click->object().lossyScale().x) << "they overlap";
  // The exact middle is left out because neither hole is nearer there. At 0.45 the tap is 45 units
  // from the first hole and 55 from the second, inside both circles.
  for (float along : {0.1f, 0.3f, 0.45f, 0.55f, 0.7f, 0.9f}) {
    rt::Object* hit = rt::TapWorld(runtime, pa + (pb - pa) * along);
    ASSERT_TRUE(hit) << along;
    // The tap lands on the button, which is a child of its hole, so the parent is compared.
    EXPECT_EQ(hit->parent(), along < 0.5f ? &a->object() : &b->object()) << along;
  }
}

TEST_F(Flow, EveryButtonOfTheScreensAndTheirPanelsIs48DpOrMore) {
  // 48 dp: 144 units of the 1080-wide reference canvas, both ways.
  auto check = [&](const char* screen) {
    SCOPED_TRACE(screen);
    // The argument brings in buttons on inactive objects too, so panels that are closed at this
    // moment are measured as well.
    for (rt::Button* b : runtime.FindComponents<rt::Button>(true)) {
      const rt::RectTransform* rect = b->object().GetComponent<rt::RectTransform>();
      if (!rect) continue;  // a world button: the hole test measures those
      const rt::Vec2 size = rect->size();
      // The shorter side decides: a button of 300 by 100 would fail.
      EXPECT_GE(std::min(size.x, size.y), 144) << b->object().name() << " in " << b->object().parent()->name();
    }
  };
  Play(0);
  check("GamePlay");
  runtime.LoadScreen("MainMenu");
  // The menu gets a few frames to come up before its buttons are measured.
  driver.Frames(3);
  check("MainMenu");
}

// The result panels with the banners as a player gets them (the medium one
// under the card), on a phone and a tablet: the card starts under the top
// bar's buttons and covers the power buttons it lies over wholly, the win's
// coins fly to a counter drawn over the dim and clear of the card, and the
// loss card's title is followed by its words, not by an empty band.
TEST(ResultPanels, TheCardsLeaveTheTopBarAndTheCoinCounterInSightAndHideThePowerButtons) {
  const rt::Vec2 sizes[] = {{1080, 1920}, {1536, 2048}};
  for (bool won : {true, false}) {
    for (rt::Vec2 size : sizes) {
      SCOPED_TRACE(std::string(won ? "win " : "loss ") + std::to_string(size.x) + "x" + std::to_string(size.y));
      rt::Log::SetConsole(false);
      GameManager::Instance = nullptr;
      AdsManager::ResetRunState();
      rt::Runtime runtime(Config());
      rt::HeadlessDriver driver(runtime);
      rt::AddServiceClients(runtime);
      rt::AddPhysics(runtime);
      LevelBuilder::Install(runtime);
      RegisterScreens(runtime);
      rt::UiSystem::Install(runtime);
      rt::Device::Of(runtime).SetScreenSize(size);
      runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
        ConfigureAdsManager(m, runtime.settings());
      });
      SharedObjects::EnsureGameManager(runtime);
      GameManager::Instance->Mode = LevelType::Strips;
      GameManager::Instance->LevelNo = 3;
      runtime.LoadScreen("GamePlay");
      LevelController* lc = nullptr;
      ASSERT_TRUE(driver.RunUntil([&] {
        lc = runtime.FindComponent<LevelController>();
        return lc && lc->currentLevel && AdsManager::isMediumBannerLoaded && AdsManager::isSmallBannerLoadedFirst;
      }, 10));
      lc->LevelDone(won);
      driver.Frames(20);
      rt::Object* panel = won ? lc->LevelComp.get() : lc->LevelFail.get();
      ASSERT_TRUE(panel && panel->activeInHierarchy());
      EXPECT_GT(rt::Device::Of(runtime).bannerInsetBottom(), 300) << "the medium banner under the card";
      auto bounds = [](const rt::Object* o) { return o->GetComponent<rt::RectTransform>()->pixelBounds(); };
      auto apart = [](const rt::Rect& a, const rt::Rect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      };
      auto inside = [](const rt::Rect& in, const rt::Rect& out) {
        return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.w <= out.x + out.w + 0.5f &&
               in.y + in.h <= out.y + out.h + 0.5f;
      };
      rt::Object* cardObj = panel->Find("SafeArea")->Find("Card");
      ASSERT_TRUE(cardObj);
      const rt::Rect card = bounds(cardObj);
      rt::Object* hud = runtime.FindObject("HUD");
      ASSERT_TRUE(hud);
      for (const char* name : {"Home", "Settings", "CoinBar"})
        EXPECT_TRUE(apart(card, bounds(hud->Find("SafeArea")->Find(name)))) << name << " stays in sight";
      rt::Object* topSkip = hud->Find("SafeArea")->Find("Skip");
      for (rt::Object* b : {&lc->Bomb_Btn->object(), &lc->Screw_Btn->object(), &lc->Plate_Btn->object(),
                            &lc->Timer_Btn->object(), topSkip}) {
        if (!b->activeInHierarchy()) continue;
        const rt::Rect r = bounds(b);
        EXPECT_TRUE(apart(card, r) || inside(r, card)) << b->name() << " half under the card";
      }
      if (won) {
        rt::Object* target = CoinHandler::Coin_pos.get();
        ASSERT_TRUE(target);
        EXPECT_TRUE(target->IsDescendantOf(panel)) << "drawn over the dim";
        EXPECT_TRUE(apart(card, bounds(target)));
        EXPECT_TRUE(inside(bounds(target), {0, 0, size.x, size.y}));
      } else {
        // Under the title the card goes on with its words within a small gap.
        const rt::Rect title = bounds(cardObj->Find("Title"));
        float next = 1e9f;
        for (size_t i = 0; i < cardObj->childCount(); ++i)
          if (rt::Object* child = cardObj->child(i); child != cardObj->Find("Title") && child->activeInHierarchy())
            next = std::min(next, bounds(child).y);
        EXPECT_LT(next - (title.y + title.h), 60 * card.w / 960) << "no empty band under the title";
      }
      GameManager::Instance = nullptr;
    }
  }
}

}  // namespace

namespace {

// Past the family's last shipped level the next ones are made by the
// generator, numbered on: the last shipped win unlocks the first of them, Next
// opens it, the gameplay screen makes it over several frames (its progress on
// the message card), then plays it; its win unlocks the one after.
TEST(Endless, LevelsPastTheLastShippedOneAreMadeNumberedOnAndUnlockedLikeTheOthers) {
  rt::Log::SetConsole(false);
  GameManager::Instance = nullptr;
  rt::RuntimeConfig config = Config(3);
  rt::Runtime runtime(std::move(config));
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem::Install(runtime);
  rt::AddPhysics(runtime);
  LevelBuilder::Install(runtime);
  RegisterScreens(runtime);
  rt::HeadlessDriver driver(runtime);
  SharedObjects::EnsureGameManager(runtime);
  const int shipped = runtime.settings().Int("levels.strips", 0);
  ASSERT_EQ(GameManager::Instance->LevelCount(LevelType::Strips), shipped + 3);
  const std::string key = SaveKeys::UnlockLevels(LevelType::Strips);
  runtime.store().SetInt(key, shipped - 1);
  GameManager::Instance->Mode = LevelType::Strips;
  GameManager::Instance->LevelNo = shipped - 1;
  auto started = [&] {
    LevelController* lc = nullptr;
    driver.RunUntil([&] { return (lc = runtime.FindComponent<LevelController>()) && lc->started(); }, 2);
    return lc;
  };
  runtime.LoadScreen("GamePlay");
  LevelController* lc = started();
  ASSERT_TRUE(lc && lc->currentLevel);
  lc->LevelDone(true);
  EXPECT_EQ(runtime.store().GetInt(key), shipped);
  lc->LevelLoad(true);
  lc = started();
  ASSERT_TRUE(lc);
  EXPECT_EQ(lc->levelIndex, shipped);
  EXPECT_FALSE(lc->currentLevel);  // being made
  EXPECT_TRUE(lc->LevelError->activeSelf());
  EXPECT_NE(lc->LevelErrorText->text.find("Making level " + std::to_string(shipped + 1)), std::string::npos);
  int frames = 0;
  while (!lc->currentLevel && frames < 3000) {
    driver.Frame();
    ++frames;
  }
  ASSERT_TRUE(lc->currentLevel);
  EXPECT_GT(frames, 1);
  EXPECT_FALSE(lc->LevelError->activeSelf());
  EXPECT_EQ(lc->LevelNo->text, "LEVEL " + std::to_string(shipped + 1));
  EXPECT_GT(lc->currentLevel->Par, 0);
  EXPECT_TRUE(lc->timerIsRunning);
  // The hint and the dead-end check read the made level (it has no file), on
  // its first showing and on a retry, which takes it from the kept template.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing == 0 ? "made" : "retried");
    LevelData made;
    ASSERT_TRUE(BoardReader::LoadLevel(*lc, made));
    EXPECT_EQ(made.par, lc->currentLevel->Par);
    if (showing == 0) {
      lc->LevelLoad(false);
      lc = started();
      ASSERT_TRUE(lc && lc->currentLevel);
    }
  }
  lc->LevelDone(true);
  EXPECT_EQ(runtime.store().GetInt(key), shipped + 1);
  GameManager::Instance = nullptr;
}

}  // namespace
