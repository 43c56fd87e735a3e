// Finds a winning sequence of screw moves for a level, on a static model of
// the board: a plate falls once no screw holds it; a hole can be tapped while
// no plate body covers it without a plate hole there; locked and rusted holes
// open when a falling plate passes their tool; reward holes stay closed.
//
// A plate left on a single screw swings, so the model makes the move after it
// free that plate at once (the autoplay makes that move a few frames later,
// before the swing has carried the plate anywhere).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/LevelData.h"

struct SolverMove {
  int from = -1;  // hole whose screw is lifted
  int to = -1;    // hole it is driven into
};

struct SolverResult {
  bool solved = false;
  bool shortest = false;     // the moves are the fewest that win (found breadth first)
  std::vector<SolverMove> moves;
  uint64_t statesVisited = 0;
  int firstMoveChoices = 0;  // legal moves at the start: a rough measure of freedom
  std::string reason;        // why not solved
};

// What the level generator rates a level by.
struct SolverAnalysis {
  SolverResult solution;  // the shortest (or first found) winning sequence
  // Moves of that sequence where every other legal move leads to a board that
  // can no longer be won (a choice whose outcome the search can't settle in
  // its budget counts as safe).
  int oneChoiceMoves = 0;
};

class LevelSolver {
 public:
  explicit LevelSolver(const LevelData& level);
  SolverResult Solve(uint64_t maxStates = 2'000'000) const;
  // Only the breadth-first search for the fewest moves, within maxStates.
  SolverResult SolveShortest(uint64_t maxStates) const;
  // With `shortestOnly` the sequence is the fewest moves or none (searched within maxStates).
  SolverAnalysis Analyse(uint64_t maxStates = 2'000'000, uint64_t statesPerChoice = 20'000,
                         bool shortestOnly = false) const;

  // The model's pieces, exposed for tests and the autoplay.
  struct State {
    uint32_t plates = 0;  // present plates
    uint64_t screws = 0;  // holes holding a screw
    uint64_t open = 0;    // special holes freed so far
    bool operator==(const State&) const = default;
  };
  State Start() const;
  bool Clickable(const State& s, int hole) const;
  bool Usable(const State& s, int hole) const;  // may take part in pick-and-place
  // Applies a move and its consequences (falls, tools); false if not legal.
  bool Apply(State& s, SolverMove m, int* hanging = nullptr) const;
  std::vector<SolverMove> LegalMoves(const State& s) const;
  int HeldBy(const State& s, int plate) const;  // screws holding the plate

 private:
  SolverResult SolveAny(uint64_t maxStates) const { return SolveAny(maxStates, Start(), -1); }
  SolverResult SolveAny(uint64_t maxStates, const State& start, int hanging) const;
  const LevelData& level_;
  std::vector<uint64_t> plateHoles_;   // per plate: its holes
  std::vector<uint64_t> plateCovers_;  // per plate: holes its body blocks
  std::vector<std::vector<int>> toolsTouched_;  // per plate: holes freed when it falls
};
