// What a level costs the generator: laying out candidates, the solver's proof
// and rating of each, and the real game's proof of the one kept (physics and
// taps, headless, in this process). A sample of the shipped curve (every tenth
// level of each family, from 5 on) gives the median and the worst level:
//
//   BM_LevelMadeAndProven     counters median_s, worst_s (generation + solver + game proof a level)
//   BM_DailyPuzzle            counters median_s, worst_s over 14 days; target under 1 s each
//   BM_DailyPuzzleSlice       one slice (a layout) of the daily puzzle: what a frame carries
//
// Run from a release build: build/release/bench/bench_levels
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/play/DailyPuzzle.h"
#include "game/play/LevelGenerator.h"
#include "platform/core/settings.h"
#include "tools/levels/LevelProof.h"

namespace {

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, std::vector<double> seconds) {
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_s"] = seconds[seconds.size() / 2];
  state.counters["worst_s"] = seconds.back();
}

void BM_LevelMadeAndProven(benchmark::State& state) {
  const std::string settings = rt::AssetPath("settings.json");
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (LevelType f : {LevelType::Strips, LevelType::Shapes})
      for (int n = 5; n <= 95; n += 10) {
        const auto t0 = Clock::now();
        LevelGenerator g(LevelGenerator::PlanFor(f, n), 20270102);
        while (!g.Step(1)) {
        }
        bool proven = false;
        for (const GeneratedLevel& c : g.Ranked())
          if ((proven = PlaysThrough(c.data, f, n, settings))) break;
        benchmark::DoNotOptimize(proven);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      }
  }
  Report(state, seconds);
}
BENCHMARK(BM_LevelMadeAndProven)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DailyPuzzle(benchmark::State& state) {
  std::vector<double> seconds;
  int day = 0;
  DailyPuzzle::DayOf("2027-01-02", day);
  for (auto _ : state) {
    seconds.clear();
    for (int d = day; d < day + 14; ++d) {
      const auto t0 = Clock::now();
      DailyPuzzle p(d);
      while (!p.Step(1)) {
      }
      benchmark::DoNotOptimize(p.ready());
      seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
  }
  Report(state, seconds);
}
BENCHMARK(BM_DailyPuzzle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DailyPuzzleSlice(benchmark::State& state) {
  int day = 0;
  DailyPuzzle::DayOf("2027-01-02", day);
  std::vector<double> seconds;
  for (auto _ : state) {
    seconds.clear();
    for (int d = day; d < day + 14; ++d) {
      DailyPuzzle p(d);
      for (bool done = false; !done;) {
        const auto t0 = Clock::now();
        done = p.Step(1);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
      }
    }
  }
  Report(state, seconds);
}
BENCHMARK(BM_DailyPuzzleSlice)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
