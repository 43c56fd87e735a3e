/*
 * Searches board states with A*, always expanding the open node with the lowest cost plus
 * estimate. The constructor seeds the root, Step expands nodes and queues their successors, and
 * Finish or Fail fills the result and ends the search. Entries of nodes_ are never removed, so an
 * index serves both as parent link and as queue entry, while best_ keeps the lowest cost known for
 * each state and hanging value.
 */
#include "SolverSearch.h"

#include <algorithm>
#include <bit>

// Adding 1 turns a hanging value of -1 into 0, which leaves the state's own hash unchanged.
size_t SolverSearch::KeyHash::operator()(const std::pair<LevelSolver::State, int>& k) const {
  return LevelSolver::StateHash()(k.first) ^ (static_cast<size_t>(k.second + 1) * 0x9E3779B97F4A7C15ull);
}

SolverSearch::SolverSearch(const LevelSolver& solver, const LevelSolver::Board& board, Mode mode, uint64_t maxStates)
    : solver_(solver), board_(board), mode_(mode), maxStates_(std::max<uint64_t>(maxStates, 1)) {
  view_.plates = board.state.plates;
  view_.tappable = board.tappable;
  view_.seen = board.seen;
  view_.relaxed = mode == Mode::Relaxed;
  if (!solver.Fits()) {
    Fail("too many holes or plates for the solver");
    return;
  }
  // Relaxed mode fixes hanging at -1 here and after each move, so states that differ only in it
  // merge in best_.
  const int hanging = mode == Mode::Relaxed ? -1 : board.hanging;
  result_.firstMoveChoices = static_cast<int>(solver.LegalMoves(board.state, &view_).size());
  nodes_.push_back({board.state, hanging, -1, {}, 0});
  best_[{board.state, hanging}] = 0;
  open_.push({Estimate(board.state), 0});
}

// Every screw that still holds a plate must move at least once, so their
// count never overestimates the moves left (exact only when every plate must go).
SF_POPCOUNT_CLONES int SolverSearch::Estimate(const LevelSolver::State& s) const {
  // If the level asks for fewer plates than the board has, some screws may never need to move, so
  // the estimate falls back to 0.
  if (solver_.level_.plates < solver_.PlateCount()) return 0;
  // Joining the masks counts a shared screw once: plates held by screws {0, 1} and {1, 2} give 3,
  // not 4.
  uint64_t holding = 0;
  for (int p = 0; p < solver_.PlateCount(); ++p)
    if (s.plates >> p & 1) holding |= solver_.PlateHoles(p) & s.screws;
  return std::popcount(holding);
}

void SolverSearch::Finish(int node) {
  result_.solved = true;
  result_.shortest = mode_ == Mode::Shortest;
  // The root has parent -1 and no move, so the walk ends there; it collects the moves last to
  // first.
  for (int i = node; nodes_[static_cast<size_t>(i)].parent >= 0; i = nodes_[static_cast<size_t>(i)].parent)
    result_.moves.push_back(nodes_[static_cast<size_t>(i)].move);
  std::reverse(result_.moves.begin(), result_.moves.end());
  result_.statesVisited = nodes_.size();
  done_ = true;
}

void SolverSearch::Fail(const char* reason) {
  result_.reason = reason;
  result_.statesVisited = nodes_.size();
  done_ = true;
}

SF_POPCOUNT_CLONES bool SolverSearch::Step(uint64_t states) {
  const LevelSolver::View* view = &view_;
  // The budget counts the states made (each costs about the same), not the ones expanded.
  const uint64_t until = nodes_.size() + states;
  // The budget is checked between expansions, so one node's successors may overshoot it.
  while (!done_ && nodes_.size() < until) {
    if (open_.empty()) {
      Fail("no winning sequence");
      break;
    }
    const int index = open_.top().second;
    open_.pop();
    // A copy, since the push_back below may reallocate nodes_ while n is still in use.
    const Node n = nodes_[static_cast<size_t>(index)];
    if (auto it = best_.find({n.s, n.hanging}); it != best_.end() && it->second < n.cost) continue;  // found cheaper later
    // Tested when popped, not when made: only then is no cheaper way still open.
    if (solver_.PlatesToGo(n.s) == 0) {
      Finish(index);
      break;
    }
    if (nodes_.size() >= maxStates_) {
      Fail("search limit reached");
      break;
    }
    const uint64_t mine = solver_.Movable(n.s, n.hanging);
    solver_.LegalMoves(n.s, view, moves_);
    for (SolverMove m : moves_) {
      if (!(mine >> m.from & 1)) continue;
      LevelSolver::State t = n.s;
      int hang = -1;
      if (!solver_.Apply(t, m, &hang, view)) continue;
      if (mode_ == Mode::Relaxed) hang = -1;
      auto [it, fresh] = best_.try_emplace({t, hang}, n.cost + 1);
      if (!fresh && it->second <= n.cost + 1) continue;
      it->second = n.cost + 1;
      nodes_.push_back({t, hang, index, m, n.cost + 1});
      open_.push({n.cost + 1 + Estimate(t), static_cast<int>(nodes_.size() - 1)});
    }
  }
  return done_;
}
