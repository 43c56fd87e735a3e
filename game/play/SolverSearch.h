// The solver's search for the fewest moves (A*), in slices: each Step goes
// on for a given number of states and returns, so a search can run a slice a
// frame on the frame loop and never make a frame long (HintSolver and the
// autoplay run it that way; LevelSolver::SolveShortest runs it to the end).
//
// From a board in play (LevelSolver::Board) it searches as the game sees the
// board; in Relaxed mode (the dead-end check) with every benefit of the doubt
// (see LevelSolver::View), so that "no winning sequence" is only found for a
// board that can't be won however the plates swing.
#pragma once

#include <cstdint>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LevelSolver.h"

class SolverSearch {
 public:
  enum class Mode { Shortest, Relaxed };

  // The solver must outlive the search.
  SolverSearch(const LevelSolver& solver, const LevelSolver::Board& board, Mode mode, uint64_t maxStates);

  // Searches up to `states` more states; true once the search is over (solved,
  // proven unwinnable, or out of its states).
  bool Step(uint64_t states);
  bool done() const { return done_; }
  // Once done: solved with the moves, or the reason ("no winning sequence",
  // "search limit reached", "too many holes or plates for the solver").
  const SolverResult& result() const { return result_; }
  uint64_t statesVisited() const { return nodes_.size(); }
  const LevelSolver::Board& board() const { return board_; }
  Mode mode() const { return mode_; }

 private:
  struct Node {
    LevelSolver::State s;
    int hanging;
    int parent;
    SolverMove move;
    int cost;
  };
  struct KeyHash {
    size_t operator()(const std::pair<LevelSolver::State, int>& k) const;
  };
  using Item = std::pair<int, int>;  // (cost + estimate, node)

  int Estimate(const LevelSolver::State& s) const;
  void Finish(int node);
  void Fail(const char* reason);

  const LevelSolver& solver_;
  LevelSolver::Board board_;
  Mode mode_;
  LevelSolver::View view_;
  uint64_t maxStates_;
  std::vector<Node> nodes_;
  std::unordered_map<std::pair<LevelSolver::State, int>, int, KeyHash> best_;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open_;
  SolverResult result_;
  bool done_ = false;
  std::vector<SolverMove> moves_;  // reused for every expansion
};
