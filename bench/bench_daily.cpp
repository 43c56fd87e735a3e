// The daily reward's refresh runs every frame while the main menu is up: it
// reads the streak and the last claim's time from the store, parses the time,
// writes its diagnostic line and updates the panel. These frames of the main
// menu (no drawing, a save file and a log file in a temporary folder, as in
// the game) measure what it adds:
//
//   BM_MenuFrame/0   the daily reward switched off (the reference)
//   BM_MenuFrame/1   with the refresh, a claim open
//   BM_MenuFrame/2   with the refresh, counting down to the next claim
//
// The ratios 1 / 0 and 2 / 0 are the refresh's share. Run from a release build:
//   build/release/bench/bench_daily
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/economy/DailyReward.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "platform/core/headless_driver.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

namespace {

void BM_MenuFrame(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("screwfall_bench_daily_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  rt::Log::SetConsole(false);
  GameManager::Instance = nullptr;
  {
    rt::RuntimeConfig config;
    config.settings.Load(rt::AssetPath("settings.json"));
    config.dataDir = dir.string();
    rt::Runtime runtime(std::move(config));
    rt::Log::OpenFile((dir / "screwfall.log").string());
    rt::UiSystem::Install(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
    rt::Calendar& calendar = rt::Calendar::Of(runtime);
    calendar.SetNow(rt::DateTime::FromParts(2024, 12, 20, 15, 41, 7));
    if (state.range(0) == 2)
      runtime.store().SetString(SaveKeys::LastClaimTime, calendar.Format(calendar.UtcNow().AddHours(-3)));
    runtime.LoadScreen("MainMenu");
    rt::HeadlessDriver driver(runtime);
    driver.Frames(30);
    DailyReward* reward = runtime.FindComponent<DailyReward>();
    if (!reward) {
      state.SkipWithError("no daily reward on the menu");
      return;
    }
    if (state.range(0) == 0) reward->SetEnabled(false);
    for (auto _ : state) driver.Frame();
    state.SetLabel(state.range(0) == 0 ? "reference" : state.range(0) == 1 ? "claim open" : "countdown");
    rt::Log::CloseFile();
  }
  GameManager::Instance = nullptr;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
