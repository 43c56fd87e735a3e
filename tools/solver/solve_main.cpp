// screwfall_solve [--shortest] [--max-states N] LEVEL.json...: prints a winning
// sequence of moves for each level and the figures it is rated by, or why there
// is none. Used when designing levels: with --shortest only the fewest moves
// count (searched breadth first within N states, by default as many as the
// game's own search allows), so the level generator's par is what the
// autoplay plays.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/play/LevelSolver.h"
#include "platform/core/data.h"

int main(int argc, char** argv) {
  int failures = 0;
  bool shortestOnly = false;
  uint64_t maxStates = 2'000'000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--shortest") == 0) {
      shortestOnly = true;
      continue;
    }
    if (std::strcmp(argv[i], "--max-states") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long long n = std::strtoull(argv[++i], &end, 10);
      if (!end || *end || n == 0) {
        std::fprintf(stderr, "screwfall_solve: --max-states wants a positive number\n");
        return 2;
      }
      maxStates = n;
      continue;
    }
    std::string text, error;
    LevelData level;
    if (!rt::ReadTextFile(argv[i], text) || !LevelData::Parse(text, level, error)) {
      std::printf("%s: refused: %s\n", argv[i], error.empty() ? "cannot read" : error.c_str());
      ++failures;
      continue;
    }
    // The game's own search gives the breadth-first part a quarter of its states.
    SolverAnalysis a = LevelSolver(level).Analyse(shortestOnly ? maxStates / 4 : maxStates, 20'000, shortestOnly);
    const SolverResult& r = a.solution;
    if (!r.solved) {
      std::printf("%s: unsolved (%s, %llu states)\n", argv[i], r.reason.c_str(),
                  static_cast<unsigned long long>(r.statesVisited));
      ++failures;
      continue;
    }
    std::printf("%s: %zu moves, %llu states, %d first choices, %d one-choice moves:", argv[i], r.moves.size(),
                static_cast<unsigned long long>(r.statesVisited), r.firstMoveChoices, a.oneChoiceMoves);
    for (const SolverMove& m : r.moves) std::printf(" %d>%d", m.from, m.to);
    std::printf("\n");
  }
  return failures ? 1 : 0;
}
