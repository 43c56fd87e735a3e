// Soak: seeded random taps on every shipped level (holes, powers with uses in
// the save, anywhere on the screen), checking after every frame that the
// plates left never go below zero, a level is won or lost at most once (and
// exactly once when it ends), the pick is consistent (at most one screw
// picked, and it is a live screw of the level) and no body is left in the
// physics world by a destroyed object.
//
// In the test command it is bounded: SF_SOAK_TAPS taps per level (1200 in the
// optimised build; under the sanitizers 40 on a sample of levels). A longer
// run: SF_SOAK_TAPS=3000 build/release/tests/game/game_tests --gtest_filter='Soak*'.
// The figures (levels, taps, frames) are printed either way.
//
// The second soak plays the whole game around the levels: random taps
// anywhere, drags and the back key, also while a full-screen ad or the
// interstitial's cover is up, with the ads manager, the panels and every
// screen live. After every frame: game time runs again within a second of the
// last panel, cover or ad going away; no screen sticks on Loading; every
// video that owes its caller (a rewarded ad watched to its end, a rewarded
// interstitial closed) has paid it exactly once. Bounded by SF_SOAK_INPUTS
// inputs a level (300; 100 under the sanitizers) on a sample of the levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "game/ads/AdsManager.h"
#include "game/ads/ConsentScreen.h"
#include "game/ads/InterAd_Calling.h"
#include "game/play/Level.h"
#include "game/play/LevelCheck.h"
#include "game/play/Screw.h"
#include "game/play/ScrewCheck.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "game/ui/PanelPause.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera2d.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "shipped_levels.h"

namespace {

TEST(Soak, RandomTapsOnEveryLevelKeepTheBoardConsistent) {
  const char* env = std::getenv("SF_SOAK_TAPS");
  const int taps = env && std::atoi(env) > 0 ? std::atoi(env) : kSanitized ? 40 : 1200;
  rt::Log::SetConsole(false);
  rt::RuntimeConfig config;
  config.seed = 18;
  std::string error;
  ASSERT_TRUE(config.settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  rt::Runtime runtime(std::move(config));
  PhoneScreen(runtime);
  rt::PhysicsWorld& physics = rt::AddPhysics(runtime);
  LevelBuilder::Install(runtime);
  runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
  SharedObjects::EnsureGameManager(runtime);
  rt::HeadlessDriver driver(runtime);
  std::mt19937 random(18);
  const char* powers[] = {"Bomb_Btn", "Screw_Btn", "Plate_Btn", "Timer_Btn"};

  long long tapsDone = 0, framesDone = 0;
  int levels = 0, ended = 0;
  for (const char* family : {"Strips", "Shapes"}) {
    const int count = ShippedLevelCount(family);
    for (int n = 1; n <= count; ++n) {
      if (kSanitized && !(n <= 2 || n % 25 == 0 || n == count)) continue;
      SCOPED_TRACE(std::string(family) + " " + std::to_string(n));
      for (int i = 0; i < 4; ++i) runtime.store().SetInt("Item" + std::to_string(i), 2);
      GameManager::Instance->Mode = std::string(family) == "Shapes" ? LevelType::Shapes : LevelType::Strips;
      GameManager::Instance->LevelNo = n - 1;
      rt::LogCapture log;
      runtime.LoadScreen("GamePlay");
      ++levels;
      bool failed = false;
      int after = -1;  // frames since the level ended
      for (int tap = 0, frame = 0; tap < taps && frame < taps * 3 && after < 30 && !failed; ++frame) {
        LevelController* lc = runtime.FindComponent<LevelController>();
        if (lc && lc->started() && !lc->isLevelFinalize && frame % 2 == 0) {
          const int what = static_cast<int>(random() % 20);
          if (what == 0) {
            if (rt::Object* b = runtime.FindObject(powers[random() % 4])) rt::TapOn(runtime, *b);
          } else if (what == 1) {
            rt::TapAt(runtime, {static_cast<float>(random() % 1080), static_cast<float>(random() % 1920)});
          } else {
            rt::Object* hole = nullptr;
            lc->OnLevel([&](auto& l) {
              std::vector<rt::Object*> live;
              for (auto& s : l._Screws)
                if (s) live.push_back(&s->object());
              if (!live.empty()) hole = live[random() % live.size()];
              return true;
            });
            if (hole) rt::TapWorld(runtime, hole->position().xy());
          }
          ++tap, ++tapsDone;
        }
        driver.Frame();
        ++framesDone;
        lc = runtime.FindComponent<LevelController>();
        if (!lc) continue;
        lc->OnLevel([&](auto& l) {
          EXPECT_GE(l.Plates, 0) << "frame " << frame;
          if (l.isSelected()) {
            auto* picked = l.Screw_Pick.get();
            EXPECT_NE(picked, nullptr) << "a pick without a screw, frame " << frame;
            bool known = false;
            for (auto& s : l._Screws) known |= s.get() == picked;
            EXPECT_TRUE(known) << "the picked screw is not one of the level's, frame " << frame;
            if (picked) {
              EXPECT_TRUE(picked->IsScrew()) << "the pick is an empty hole, frame " << frame;
            }
          }
          failed |= ::testing::Test::HasFailure();
          return true;
        });
        const size_t results = log.Count("Level Comp  True") + log.Count("Level Comp  False");
        EXPECT_LE(results, 1u) << "won or lost twice, frame " << frame;
        if (lc->isLevelFinalize) {
          EXPECT_EQ(results, 1u) << "ended without a result, frame " << frame;
          if (after < 0) ++ended;
          ++after;
        }
        // Every body in the world belongs to a live body or collider.
        const size_t owners = runtime.FindComponents<rt::RigidBody>(true).size() +
                              runtime.FindComponents<rt::Collider>(true).size();
        EXPECT_LE(physics.bodyCount(), owners) << "a body left behind, frame " << frame;
        failed |= ::testing::Test::HasFailure();
      }
      if (failed) return;
    }
  }
  std::printf("soak: %d levels, %lld taps (at most %d a level), %lld frames, %d levels ended (won or lost)\n", levels,
              tapsDone, taps, framesDone, ended);
  GameManager::Instance = nullptr;
}

TEST(Soak, RandomTapsDragsAndBackAroundAdsAndPanelsNeverFreezeTheGame) {
  const char* env = std::getenv("SF_SOAK_INPUTS");
  const int inputs = env && std::atoi(env) > 0 ? std::atoi(env) : kSanitized ? 100 : 300;
  rt::Log::SetConsole(false);
  GameManager::Instance = nullptr;
  AdsManager::ResetRunState();
  rt::RuntimeConfig config;
  config.seed = 26;
  std::string error;
  ASSERT_TRUE(config.settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  // Short ads, so that many come up in a bounded run.
  ASSERT_TRUE(config.settings.MergeText(R"({"ads": {"client": {"loadSeconds": 0.3, "present": {
      "rewarded": {"seconds": 2, "closeAfter": 1}, "rewardedInterstitial": {"seconds": 2, "closeAfter": 1},
      "interstitial": {"seconds": 1.5, "closeAfter": 0.5}, "appOpen": {"seconds": 1, "closeAfter": 0.5}}}},
      "flow": {"loadingSeconds": 1}})", &error)) << error;
  rt::Runtime runtime(std::move(config));
  rt::UiSystem& ui = PhoneScreen(runtime);
  rt::AddPhysics(runtime);
  rt::AddServiceClients(runtime);
  LevelBuilder::Install(runtime);
  RegisterScreens(runtime);
  rt::AdNetworkClient& client = rt::AdNetworkClient::Get(runtime);
  client.SetRaiseAdEventsOnFrameLoop(true);
  rt::Object* adsObject = runtime.CreateObject("AdsManager", nullptr, false);
  AdsManager* ads = adsObject->AddComponent<AdsManager>([&](AdsManager& m) { ConfigureAdsManager(m, runtime.settings()); });
  adsObject->SetActive(true);
  SharedObjects::EnsureGameManager(runtime);
  rt::HeadlessDriver driver(runtime);
  rt::LogCapture log;
  std::mt19937 random(26);
  auto pixel = [&] { return rt::Vec2{static_cast<float>(random() % 1080), static_cast<float>(random() % 1920)}; };

  // What stops the game on purpose: an open pausing panel, an ad on screen, the cover.
  auto covered = [&] {
    if (client.presenter().showing()) return true;
    if (InterAd_Calling* cover = ads->Fake_load.get())
      if (cover->Loading && cover->Loading->activeInHierarchy()) return true;
    for (PanelPause* p : runtime.FindComponents<PanelPause>())
      if (p->isActiveAndEnabled()) return true;
    return false;
  };
  // What the videos shown so far owe their callers.
  auto owed = [&] {
    size_t n = 0;
    for (const auto& p : client.presentations())
      n += p.format == rt::AdFormat::RewardedInterstitial || (p.format == rt::AdFormat::Rewarded && p.watchedToEnd);
    return n;
  };

  long long inputsDone = 0, framesDone = 0;
  int levels = 0, freeFrames = 0, loadingFrames = 0;
  size_t adsShown = 0;
  bool failed = false;
  for (const char* family : {"Strips", "Shapes"}) {
    const int count = ShippedLevelCount(family);
    for (int n = 1; n <= count && !failed; ++n) {
      if (!(n <= 3 || n % (kSanitized ? 50 : 10) == 0 || n == count)) continue;
      SCOPED_TRACE(std::string(family) + " " + std::to_string(n));
      // Let the ad on screen end before the next level is opened.
      driver.RunUntil([&] { return !client.presenter().showing() && !covered(); }, 10);
      for (int i = 0; i < 4; ++i) runtime.store().SetInt("Item" + std::to_string(i), static_cast<int>(random() % 2));
      GameManager::Instance->Mode = std::string(family) == "Shapes" ? LevelType::Shapes : LevelType::Strips;
      GameManager::Instance->LevelNo = n - 1;
      runtime.LoadScreen("GamePlay");
      ++levels;
      int drag = 0;  // frames left of a drag in progress
      rt::Vec2 dragAt;
      for (int input = 0, frame = 0; input < inputs && frame < inputs * 4 && !failed; ++frame) {
        if (drag > 0) {
          dragAt = dragAt + rt::Vec2{static_cast<float>(static_cast<int>(random() % 161) - 80),
                                     static_cast<float>(static_cast<int>(random() % 161) - 80)};
          if (--drag > 0) ui.PointerMove(dragAt);
          else ui.PointerUp(dragAt);
        } else if (frame % 2 == 0) {
          const int what = static_cast<int>(random() % 20);
          std::vector<rt::Button*> buttons;
          if (what >= 12) {
            for (rt::Button* b : runtime.FindComponents<rt::Button>())
              if (b->isActiveAndEnabled() && b->interactable) buttons.push_back(b);
          }
          if (what < 6) {
            rt::TapAt(runtime, pixel());
          } else if (what < 8) {
            ui.Back();
          } else if (what < 10) {
            dragAt = pixel();
            ui.PointerDown(dragAt);
            drag = 2 + static_cast<int>(random() % 6);
          } else if (what < 12) {
            // The player goes for the ad's close button (there or not yet).
            const rt::Rect close = rt::AdCloseButtonRect({1080, 1920});
            rt::TapAt(runtime, {close.x + close.w / 2, close.y + close.h / 2});
          } else if (!buttons.empty()) {
            rt::Button* b = buttons[random() % buttons.size()];
            if (b->isWorldButton()) rt::TapWorld(runtime, b->object().position().xy());
            else rt::TapOn(runtime, b->object());
          }
          ++input, ++inputsDone;
        }
        const bool adBefore = client.presenter().showing();
        driver.Frame();
        ++framesDone;
        if (!adBefore && client.presenter().showing()) ++adsShown;

        // Game time runs again within a second of the last holder going.
        freeFrames = covered() ? 0 : freeFrames + 1;
        if (freeFrames > 60) {
          EXPECT_GT(runtime.clock().timeScale, 0.0f) << "game time frozen with nothing open, frame " << frame;
        }
        // No screen sticks on Loading (its bar takes a second here).
        loadingFrames = runtime.screenName() == "Loading" ? loadingFrames + 1 : 0;
        EXPECT_LT(loadingFrames, 600) << "stuck on Loading, frame " << frame;
        // Every video that owes its caller has paid it, once.
        EXPECT_EQ(ads->rewardStepsRun(), owed()) << "frame " << frame;
        EXPECT_EQ(log.Count("Reward step dropped"), 0u) << "a watched video lost its caller, frame " << frame;
        failed |= ::testing::Test::HasFailure();
      }
      if (drag > 0) ui.PointerUp(dragAt);
    }
  }
  std::printf("soak with ads: %d levels, %lld inputs (at most %d a level), %lld frames, %zu full-screen ads, %zu "
              "reward steps run\n",
              levels, inputsDone, inputs, framesDone, adsShown, ads->rewardStepsRun());
  EXPECT_GE(adsShown, kSanitized ? 1u : 10u) << "the soak saw few ads";
  GameManager::Instance = nullptr;
}

}  // namespace
