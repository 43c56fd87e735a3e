// screwfall_solve LEVEL.json...: prints a winning sequence of moves for each
// level, or why there is none. Used when designing levels.
#include <cstdio>
#include <string>

#include "LevelSolver.h"
#include "platform/core/data.h"

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::string text, error;
    LevelData level;
    if (!rt::ReadTextFile(argv[i], text) || !LevelData::Parse(text, level, error)) {
      std::printf("%s: refused: %s\n", argv[i], error.empty() ? "cannot read" : error.c_str());
      ++failures;
      continue;
    }
    SolverAnalysis a = LevelSolver(level).Analyse();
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
