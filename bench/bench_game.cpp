// One frame of the heaviest shipped level, headless: the whole frame (game
// components and physics), the physics step alone, and the level's load and
// instantiation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/heaviest_level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "game/screens/GamePlayScreen.h"
#include "platform/core/data.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"
#include "game/play/LevelSolver.h"
#include "game/play/BoardReader.h"
#include "game/play/HintSolver.h"
#include "game/play/Screw.h"
#include "game/play/ScrewCheck.h"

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

// The help on the heaviest shipped level, as the player feels it: the hint
// tapped on the level's first frame (the search from the start, the longest
// there is, has only begun) and half a second in, and the dead-end check
// after a move off the plan (a fresh search).
// The search runs a slice a frame, so what counts is the frames to the
// answer (at 60 frames a second, frames x 16.7 ms) and the worst frame while
// it runs, against the frames of the same run with no search.
struct HelpRun {
  double frames = 0, worstMs = 0, wallMs = 0, quietWorstMs = 0;
};

template <class Done>
HelpRun RunUntilAnswer(Game& g, Done done) {
  using Clock = std::chrono::steady_clock;
  HelpRun r;
  const auto start = Clock::now();
  for (int i = 0; i < 600 && !done(); ++i) {
    const auto t0 = Clock::now();
    g.driver.Frame();
    r.worstMs = std::max(r.worstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    ++r.frames;
  }
  r.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // The same board's frames once the search is over.
  for (int i = 0; i < 60; ++i) {
    const auto t0 = Clock::now();
    g.driver.Frame();
    r.quietWorstMs = std::max(r.quietWorstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return r;
}

void Report(benchmark::State& state, const HelpRun& r) {
  state.counters["frames_to_answer"] = r.frames;
  state.counters["ms_at_60fps"] = r.frames * 1000.0 / 60.0;
  state.counters["ms_headless"] = r.wallMs;
  state.counters["worst_frame_ms"] = r.worstMs;
  state.counters["worst_quiet_frame_ms"] = r.quietWorstMs;
}

void BM_HintOnHeaviestLevel(benchmark::State& state) {
  HelpRun worst;
  for (auto _ : state) {
    state.PauseTiming();
    GameManager::Instance = nullptr;
    Game g;  // one second in: the search from the start may already be done; start it again
    LevelController* lc = g.runtime.FindComponent<LevelController>();
    HintSolver* hints = g.runtime.FindComponent<HintSolver>();
    g.runtime.store().SetInt(SaveKeys::Hints, 100);
    hints->SetEnabled(false);
    hints->object().Destroy();
    g.driver.Frame();
    hints = g.runtime.CreateObject("HintSolver")->AddComponent<HintSolver>();
    // Tapped on the level's first frame (range 0), or half a second in (range 30 frames).
    g.driver.Frame();
    for (int i = 0; i < state.range(0); ++i) g.driver.Frame();
    state.ResumeTiming();
    lc->UseHint();
    HelpRun r = RunUntilAnswer(g, [&] { return hints->hintShowing(); });
    if (r.frames > worst.frames) worst = r;
    state.PauseTiming();
    if (!hints->hintShowing()) state.SkipWithError("no hint");
    state.ResumeTiming();
  }
  Report(state, worst);
}
BENCHMARK(BM_HintOnHeaviestLevel)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(30);

void BM_DeadEndCheckOnHeaviestLevel(benchmark::State& state) {
  HelpRun worst;
  for (auto _ : state) {
    state.PauseTiming();
    GameManager::Instance = nullptr;
    Game g;
    LevelController* lc = g.runtime.FindComponent<LevelController>();
    HintSolver* hints = g.runtime.FindComponent<HintSolver>();
    while (hints->searching() || hints->verdict() == HintSolver::Verdict::Unknown) g.driver.Frame();
    // A move that is not the plan's next: the check must search afresh.
    LevelSolver::Board b = hints->board();
    const LevelSolver::View view{b.state.plates, b.tappable, b.seen, false};
    SolverMove off{};
    for (SolverMove m : hints->solver()->LegalMoves(b.state, &view))
      if (m.from != hints->NextMove().from || m.to != hints->NextMove().to) {
        off = m;
        break;
      }
    for (int hole : {off.from, off.to}) {
      rt::Object* o = BoardReader::Hole(*lc, hole);
      if (Screw* s = o ? o->GetComponent<Screw>() : nullptr) s->Tap();
      if (ScrewCheck* s = o ? o->GetComponent<ScrewCheck>() : nullptr) s->Tap();
      g.driver.Frame();
    }
    state.ResumeTiming();
    HelpRun r = RunUntilAnswer(g, [&] {
      return !hints->searching() && hints->verdict() != HintSolver::Verdict::Unknown && !(hints->board().state == b.state);
    });
    if (r.frames > worst.frames) worst = r;
  }
  Report(state, worst);
}
BENCHMARK(BM_DeadEndCheckOnHeaviestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);
