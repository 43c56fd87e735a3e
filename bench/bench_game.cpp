// One frame of the heaviest shipped level, headless: the whole frame (game
// components and physics), the physics step alone, and the level's load and
// instantiation.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/heaviest_level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "platform/core/data.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"
#include "game/play/LevelSolver.h"

namespace {

rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  return c;
}

struct Game {
  rt::Runtime runtime{Config()};
  rt::HeadlessDriver driver{runtime};
  rt::PhysicsWorld* physics = nullptr;

  Game() {
    rt::Log::SetConsole(false);
    rt::Device::Of(runtime).SetScreenSize({1080, 1920});
    rt::UiSystem::Install(runtime);
    physics = &rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
    SharedObjects::EnsureGameManager(runtime);
    auto [family, number] = HeaviestLevel();
    GameManager::Instance->Mode = family;
    GameManager::Instance->LevelNo = number - 1;
    runtime.LoadScreen("GamePlay");
    driver.RunFor(1.0f);  // plates free and swinging where they are not pinned
  }
  ~Game() { GameManager::Instance = nullptr; }
};

void BM_GameplayFrame(benchmark::State& state) {
  Game g;
  for (auto _ : state) g.driver.Frame();
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

// The physics share of that frame: the world's step alone, at the same state.
void BM_GameplayPhysicsStep(benchmark::State& state) {
  Game g;
  for (auto _ : state) g.physics->OnPhysics(g.runtime);
}
BENCHMARK(BM_GameplayPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_LevelLoadAndInstantiate(benchmark::State& state) {
  Game g;
  auto [family, number] = HeaviestLevel();
  const std::string path = LevelController::LevelPath(family == LevelType::Shapes, number - 1);
  for (auto _ : state) {
    g.runtime.templates().Unload(path);
    rt::Object* t = g.runtime.templates().Load(path);
    rt::Object* copy = g.runtime.Instantiate(*t);
    state.PauseTiming();
    copy->Destroy();
    g.driver.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelLoadAndInstantiate)->Unit(benchmark::kMillisecond);

// The solver on the heaviest shipped level: the fewest moves (what the autoplay
// and the generator ask for), and the generator's whole rating of it. Either
// must stay well under a second for the generator to try thousands of layouts.
LevelData HeaviestLevelData() {
  auto [family, number] = HeaviestLevel();
  std::string text, error;
  LevelData d;
  rt::ReadTextFile(rt::AssetPath(LevelController::LevelPath(family == LevelType::Shapes, number - 1) + ".json"), text);
  LevelData::Parse(text, d, error);
  return d;
}

void BM_SolveHeaviestLevel(benchmark::State& state) {
  const LevelData d = HeaviestLevelData();
  for (auto _ : state) benchmark::DoNotOptimize(LevelSolver(d).Solve().moves.size());
}
BENCHMARK(BM_SolveHeaviestLevel)->Unit(benchmark::kMillisecond);

void BM_AnalyseHeaviestLevel(benchmark::State& state) {
  const LevelData d = HeaviestLevelData();
  for (auto _ : state) benchmark::DoNotOptimize(LevelSolver(d).Analyse().oneChoiceMoves);
}
BENCHMARK(BM_AnalyseHeaviestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
