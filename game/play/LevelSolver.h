// Finds a winning sequence of screw moves for a level, on a static model of
// the board: a plate falls once no screw holds it; a hole can be tapped while
// no plate body covers it without a plate hole there; locked and rusted holes
// open when a falling plate passes their tool; reward holes stay closed.
//
// A plate left on a single screw swings, so the model makes the move after it
// free that plate at once (the autoplay makes that move a few frames later,
// before the swing has carried the plate anywhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/LevelData.h"

// The solver's hot functions are built twice, with and without the
// processor's popcount instruction, and the loader picks the one the machine
// has (the build itself targets plain x86-64).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define SF_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define SF_POPCOUNT_CLONES
#endif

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

class SolverSearch;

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
    uint64_t open = 0;    // special holes freed so far (a reward hole: opened by its video)
    bool operator==(const State&) const = default;
  };
  struct StateHash {
    size_t operator()(const State& s) const;
  };
  // A board in play, as the game sees it (BoardReader reads one off the
  // screen): the state, the plate left swinging on one screw by the last
  // move (-1: none), and the holes the game lets the player tap now.
  struct Board {
    State state;
    int hanging = -1;
    uint64_t tappable = 0;
    bool seen = false;  // `tappable` is what the game said (else the model decides)
    // False when the game holds a plate in a way the model can't say (a swung
    // plate pinned by a screw through a hole that isn't its own, a screw in a
    // plate's own hole that no longer holds it, two plates swinging at once):
    // no search from such a board can be trusted.
    bool modelled = true;
  };
  // How a search sees the holes beyond the static model. While the plates
  // are those of the board it started from, a hole is tappable only when the
  // game says so too (a hint never points at a hole the game blocks, nor at
  // one a swinging plate happens to leave open for a moment); once a plate
  // has fallen, as the model says. `relaxed` (the dead-end
  // check) gives the player every benefit of the doubt: a hole either the
  // game or the model lets be tapped is tappable, a plate on one screw
  // covers nothing (it swings), locked, rusted and reward holes count as
  // open, and no swing rule holds; a board that can't be won even so is lost.
  struct View {
    uint32_t plates = 0;
    uint64_t tappable = 0;
    bool seen = false;
    bool relaxed = false;
  };
  State Start() const;
  Board StartBoard() const { return {Start(), -1, 0, false}; }
  bool Clickable(const State& s, int hole, const View* view = nullptr) const;
  bool Usable(const State& s, int hole, const View* view = nullptr) const;  // may take part in pick-and-place
  // Applies a move and its consequences (falls, tools); false if not legal.
  bool Apply(State& s, SolverMove m, int* hanging = nullptr, const View* view = nullptr) const;
  std::vector<SolverMove> LegalMoves(const State& s, const View* view = nullptr) const;
  void LegalMoves(const State& s, const View* view, std::vector<SolverMove>& out) const;  // into `out`, reused
  // The holes that may be tapped now, and the holes whose lock lets them take part (bit per hole).
  uint64_t TappableMask(const State& s, const View* view = nullptr) const;
  uint64_t UsableMask(const State& s, const View* view = nullptr) const;
  int HeldBy(const State& s, int plate) const;  // screws holding the plate
  // Plates still to fall before the level is won (0: won).
  int PlatesToGo(const State& s) const;
  // The screws that may move next: those of the swinging plate, else all.
  uint64_t Movable(const State& s, int hanging) const;
  int HoleCount() const { return static_cast<int>(level_.holes.size()); }
  int PlateCount() const { return static_cast<int>(level_.plate.size()); }
  uint64_t PlateHoles(int plate) const { return plateHoles_[static_cast<size_t>(plate)]; }
  // Within the solver's limits (64 holes, 32 plates).
  bool Fits() const { return level_.holes.size() <= 64 && level_.plate.size() <= 32; }

 private:
  friend class SolverSearch;
  SolverResult SolveAny(uint64_t maxStates) const { return SolveAny(maxStates, Start(), -1); }
  SolverResult SolveAny(uint64_t maxStates, const State& start, int hanging) const;
  const LevelData& level_;
  std::vector<uint64_t> plateHoles_;   // per plate: its holes
  std::vector<uint64_t> plateCovers_;  // per plate: holes its body blocks
  std::vector<std::vector<int>> toolsTouched_;  // per plate: holes freed when it falls
  uint64_t holesMask_ = 0;    // every hole of the level
  uint64_t specialMask_ = 0;  // locked, rusted and reward holes
};
