// A benchmark binary that fails (exit status 1) when any of its benchmarks
// reports an error: a goal checked inside a benchmark calls
// state.SkipWithError with what was measured against what was wanted.
//
//   SF_BENCH_MAIN();   // instead of BENCHMARK_MAIN()
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sf_bench {

class FailingReporter : public benchmark::ConsoleReporter {
 public:
  std::vector<std::string> failed;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) failed.push_back(r.benchmark_name() + ": " + r.error_message);
    ConsoleReporter::ReportRuns(runs);
  }
};

// Fails the benchmark with `what` when `value` is over `limit`.
inline bool CheckAtMost(benchmark::State& state, const std::string& what, double value, double limit) {
  if (value <= limit) return true;
  const std::string message = what + " " + std::to_string(value) + " over the goal " + std::to_string(limit);
  state.SkipWithError(message.c_str());
  return false;
}

// Fails the benchmark with `what` when `value` is under `least`.
inline bool CheckAtLeast(benchmark::State& state, const std::string& what, double value, double least) {
  if (value >= least) return true;
  const std::string message = what + " " + std::to_string(value) + " under the goal " + std::to_string(least);
  state.SkipWithError(message.c_str());
  return false;
}

inline int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FailingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const std::string& f : reporter.failed) std::fprintf(stderr, "FAILED %s\n", f.c_str());
  return reporter.failed.empty() ? 0 : 1;
}

}  // namespace sf_bench

#define SF_BENCH_MAIN() \
  int main(int argc, char** argv) { return sf_bench::Main(argc, argv); }
