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
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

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
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera2d.h"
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
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem& ui = rt::UiSystem::Install(runtime);
  rt::Camera2D camera;
  camera.height = 19.2f;
  camera.minWidth = 10.8f;
  camera.SetOutput({1080, 1920});
  ui.SetPixelToWorld([camera](rt::Vec2 p) { return camera.PixelToWorld(p); });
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

}  // namespace
