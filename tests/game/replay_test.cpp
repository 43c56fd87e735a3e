// Every shipped level is cleared by the solver's moves played headless into
// the real game: the gameplay screen, its physics and the tap path.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/play/Autoplay.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/Screens.h"
#include "platform/core/data.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera2d.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "shipped_levels.h"

namespace {

// Runs the gameplay screen headless inside a fresh runtime and checks what the player would be
// shown. The replay suite takes one level per case, lets Autoplay tap through it, then compares
// the log, the move count and the win text with the level file. Two further tests cover a level
// number with no file and the back key. They share the global GameManager::Instance, which carries
// mode and level number into the screen, so it must be filled in before LoadScreen and is cleared
// at the end of a test.
struct Case {
  const char* family;
  int number;
};

// Every shipped level in the optimised build. Under the sanitizers, where a
// replay costs several times as much, a sample: the first five (one idea
// each), every tenth, and the last.
std::vector<Case> ShippedLevels() {
  std::vector<Case> out;
  for (const char* family : {"Strips", "Shapes", "Check"}) {
    const int count = ShippedLevelCount(family);
    for (int n = 1; n <= count; ++n)
      if (!kSanitized || n <= 5 || n % 10 == 0 || n == count) out.push_back({family, n});
  }
  return out;
}

class Replay : public ::testing::TestWithParam<Case> {};

TEST_P(Replay, TheSolversTapsClearTheLevel) {
  rt::Log::SetConsole(false);
  rt::RuntimeConfig config;
  std::string error;
  ASSERT_TRUE(config.settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  rt::Runtime runtime(std::move(config));
  PhoneScreen(runtime);
  rt::AddPhysics(runtime);
  LevelBuilder::Install(runtime);
  runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
  SharedObjects::EnsureGameManager(runtime);
  GameManager::Instance->Mode = std::string(GetParam().family) == "Shapes" ? LevelType::Shapes : LevelType::Strips;
  GameManager::Instance->LevelNo = GetParam().number - 1;
  // The check set is played by its own template path, outside the families.
  const bool check = std::string(GetParam().family) == "Check";
  if (check) GameManager::Instance->LevelTemplate = "Prefebs/Levels/Check/Level" + std::to_string(GetParam().number);
  Autoplay* autoplay = runtime.CreateObject("Autoplay")->AddComponent<Autoplay>([](Autoplay& a) { a.quitWhenDone = false; });
  rt::LogCapture log;
  runtime.LoadScreen("GamePlay");
  rt::HeadlessDriver driver(runtime);
  ASSERT_TRUE(driver.RunUntil([&] { return autoplay->finished(); }, 240));
  ASSERT_FALSE(autoplay->results().empty());
  EXPECT_FALSE(autoplay->failed()) << autoplay->results().back();
  EXPECT_EQ(log.Count("Level Complete"), 1u);
  // The win panel sets the moves played against the par the file gives; the
  // autoplay plays the solver's sequence, so the two agree.
  std::string text;
  LevelData data;
  ASSERT_TRUE(rt::ReadTextFile(
      rt::AssetPath((check ? GameManager::Instance->LevelTemplate
                           : LevelController::LevelPath(GameManager::Instance->Mode == LevelType::Shapes,
                                                        GetParam().number - 1)) +
                    ".json"),
      text));
  ASSERT_TRUE(LevelData::Parse(text, data, error)) << error;
  LevelController* lc = runtime.FindComponent<LevelController>();
  ASSERT_NE(lc, nullptr);
  int moves = -1;
  lc->OnLevel([&](auto& l) { return (moves = l.Moves), true; });
  ASSERT_NE(lc->MovesText.get(), nullptr);
  EXPECT_EQ(lc->MovesText->text, LevelController::MovesLine(moves, data.par));
  if (data.par > 0) {
    EXPECT_EQ(moves, data.par);
  }
  GameManager::Instance = nullptr;
}

TEST(GamePlay, AMissingLevelShowsAMessageWithAWayHome) {
  rt::Log::SetConsole(false);
  rt::RuntimeConfig config;
  config.settings.Load(rt::AssetPath("settings.json"));
  rt::Runtime runtime(std::move(config));
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem::Install(runtime);
  rt::AddPhysics(runtime);
  LevelBuilder::Install(runtime);
  runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
  SharedObjects::EnsureGameManager(runtime);
  GameManager::Instance->LevelNo = 998;  // no such level file
  rt::LogCapture log;
  runtime.LoadScreen("GamePlay");
  rt::HeadlessDriver driver(runtime);
  driver.Frames(3);
  // LevelNo 998 becomes 999 in the path, by the same offset of one as in the replays.
  EXPECT_EQ(log.Count("Template Prefebs/Levels/Strips/Level999: no level file"), 1u);
  rt::Object* panel = runtime.FindObject("LevelError");
  ASSERT_NE(panel, nullptr);
  EXPECT_NE(panel->Find("Home"), nullptr);
  // The level asked for, in the header and on the card; the file's path only in the log.
  LevelController* shown = runtime.FindComponent<LevelController>();
  EXPECT_EQ(shown->LevelNo->text, "LEVEL 999");
  const std::string message = shown->LevelErrorText->text;
  EXPECT_NE(message.find("Level 999"), std::string::npos) << message;
  EXPECT_EQ(message.find('/'), std::string::npos) << message;
  EXPECT_EQ(log.Count(rt::AssetPath("Prefebs/Levels/Strips/Level999.json")), 1u);
  LevelController* lc = runtime.FindComponent<LevelController>();
  ASSERT_NE(lc, nullptr);
  // With no level built, the countdown must stay off too, or it would run behind the error card.
  EXPECT_FALSE(lc->currentLevel);
  EXPECT_FALSE(lc->timerIsRunning);
  GameManager::Instance = nullptr;
}

TEST(GamePlay, TheBackKeyGoesHomeThroughTheLoadingScreen) {
  rt::Log::SetConsole(false);
  rt::RuntimeConfig config;
  config.settings.Load(rt::AssetPath("settings.json"));
  rt::Runtime runtime(std::move(config));
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem& ui = rt::UiSystem::Install(runtime);
  rt::AddPhysics(runtime);
  LevelBuilder::Install(runtime);
  // The full set of screens is registered here, since the way home leaves GamePlay for another
  // screen.
  RegisterScreens(runtime);
  SharedObjects::EnsureGameManager(runtime);
  runtime.LoadScreen("GamePlay");
  rt::HeadlessDriver driver(runtime);
  driver.Frames(3);
  ASSERT_EQ(runtime.screenName(), "GamePlay");
  EXPECT_TRUE(ui.Back());
  // The screen name is read one frame after Back(), giving the requested change a frame to take
  // effect.
  driver.Frame();
  EXPECT_EQ(runtime.screenName(), "Loading");
  // The loading screen is only a stop on the way; SceneName holds the destination.
  EXPECT_EQ(GameManager::Instance->SceneName, "MainMenu");
  GameManager::Instance = nullptr;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Replay, ::testing::ValuesIn(ShippedLevels()),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           // Test names must be unique and free of punctuation; family plus number
                           // gives, for example, Strips12.
                           return std::string(i.param.family) + std::to_string(i.param.number);
                         });

}  // namespace
