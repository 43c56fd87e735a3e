// What a level costs the generator: laying out candidates, the solver's proof
// and rating of each, and the real game's proof of the one kept (physics and
// taps, headless, in this process). A sample of the shipped curve (every tenth
// level of each family, from 5 on) gives the median and the worst level:
//
//   BM_LevelMadeAndProven     counters median_s, worst_s (wall; cpu_median_s, cpu_worst_s: CPU) (generation + solver + game proof a level)
//   BM_DailyPuzzle            counters median_s, worst_s over 14 days; target under 1 s each
//   BM_DailyPuzzleSlice       one slice (a layout) of the daily puzzle: what a frame carries
//
// Run from a release build: build/release/bench/bench_levels
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "game/play/DailyPuzzle.h"
#include "game/play/LevelGenerator.h"
#include "platform/core/settings.h"
#include "tools/levels/LevelProof.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the process's CPU time (steadier on a shared machine).
struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
  double Wall() const { return std::chrono::duration<double>(Clock::now() - wall).count(); }
  double Cpu() const { return static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

void Report(benchmark::State& state, std::vector<double> wall, std::vector<double> cpu) {
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["median_s"] = wall[wall.size() / 2];
  state.counters["worst_s"] = wall.back();
  state.counters["cpu_median_s"] = cpu[cpu.size() / 2];
  state.counters["cpu_worst_s"] = cpu.back();
}

void BM_LevelMadeAndProven(benchmark::State& state) {
  const std::string settings = rt::AssetPath("settings.json");
  std::vector<double> seconds, cpu;
  for (auto _ : state) {
    seconds.clear();
    cpu.clear();
    for (LevelType f : {LevelType::Strips, LevelType::Shapes})
      for (int n = 5; n <= 95; n += 10) {
        const Timer t;
        LevelGenerator g(LevelGenerator::PlanFor(f, n), 20270102);
        while (!g.Step(1)) {
        }
        bool proven = false;
        for (const GeneratedLevel& c : g.Ranked())
          if ((proven = PlaysThrough(c.data, f, n, settings))) break;
        benchmark::DoNotOptimize(proven);
        seconds.push_back(t.Wall());
        cpu.push_back(t.Cpu());
      }
  }
  Report(state, seconds, cpu);
}
BENCHMARK(BM_LevelMadeAndProven)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DailyPuzzle(benchmark::State& state) {
  std::vector<double> seconds, cpu;
  int day = 0;
  DailyPuzzle::DayOf("2027-01-02", day);
  for (auto _ : state) {
    seconds.clear();
    cpu.clear();
    for (int d = day; d < day + 14; ++d) {
      const Timer t;
      DailyPuzzle p(d);
      while (!p.Step(1)) {
      }
      benchmark::DoNotOptimize(p.ready());
      seconds.push_back(t.Wall());
      cpu.push_back(t.Cpu());
    }
  }
  Report(state, seconds, cpu);
}
BENCHMARK(BM_DailyPuzzle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DailyPuzzleSlice(benchmark::State& state) {
  int day = 0;
  DailyPuzzle::DayOf("2027-01-02", day);
  std::vector<double> seconds, cpu;
  for (auto _ : state) {
    seconds.clear();
    cpu.clear();
    for (int d = day; d < day + 14; ++d) {
      DailyPuzzle p(d);
      for (bool done = false; !done;) {
        const Timer t;
        done = p.Step(1);
        seconds.push_back(t.Wall());
        cpu.push_back(t.Cpu());
      }
    }
  }
  Report(state, seconds, cpu);
}
BENCHMARK(BM_DailyPuzzleSlice)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
