/*
 * Turns a level's holes and plates into bit masks and searches the boards that screw moves can
 * reach for a winning sequence. The constructor works out, per plate, the holes it owns, the holes
 * its body blocks and the holes its fall opens; after that nothing in the solver changes, and each
 * search carries its own State. LegalMoves proposes moves from the tappable and usable masks, and
 * Apply makes one and settles falls, tools and swings. Solve tries the breadth-first search before
 * the depth-first one, while Analyse replays a found solution to count its forced moves.
 */
#include "LevelSolver.h"

#include "SolverSearch.h"

#include <algorithm>
#include <bit>
#include <queue>
#include <unordered_map>
#include <unordered_set>

size_t LevelSolver::StateHash::operator()(const State& s) const {
  uint64_t h = s.screws * 0x9E3779B97F4A7C15ull;
  h ^= (static_cast<uint64_t>(s.plates) << 1) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= s.open * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

// The level is kept by reference, so it must outlive the solver.
LevelSolver::LevelSolver(const LevelData& level) : level_(level) {
  const size_t holes = std::min<size_t>(level.holes.size(), 64);
  // Shifting a 64-bit value by 64 is undefined, so a full board gets its mask written out.
  holesMask_ = holes >= 64 ? ~0ull : (1ull << holes) - 1;
  for (size_t h = 0; h < holes; ++h)
    if (level.holes[h].lock != Lock::Unlock) specialMask_ |= 1ull << h;
  for (const LevelPlateData& p : level.plate) {
    // A plate's own holes never count as covered: its hole lies over the board hole and leaves it
    // open to a tap.
    uint64_t holes = 0, covers = 0;
    for (int h : p.holes) holes |= 1ull << h;
    for (int h = 0; h < static_cast<int>(level.holes.size()); ++h)
      if (!(holes >> h & 1) && level.Covers(p, h)) covers |= 1ull << h;
    plateHoles_.push_back(holes);
    plateCovers_.push_back(covers);
    // A falling plate sweeps straight down through the strip under it.
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (rt::Vec2 v : p.outline) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
      maxY = std::max(maxY, v.y);
    }
    std::vector<int> freed;
    // Only tools strictly inside the plate's width and below its top are passed. With x from -100
    // to 100 and top 300, a tool at (50, -400) frees its hole and one at (100, 0) doesn't.
    for (const LevelToolData& t : level.tools)
      if (t.at.x > minX && t.at.x < maxX && t.at.y < maxY) freed.push_back(t.hole);
    toolsTouched_.push_back(freed);
  }
}

LevelSolver::State LevelSolver::Start() const {
  State s;
  for (size_t p = 0; p < level_.plate.size(); ++p) s.plates |= 1u << p;
  for (size_t h = 0; h < level_.holes.size(); ++h)
    if (level_.holes[h].start == Starter::Screw) s.screws |= 1ull << h;
  return s;
}

SF_POPCOUNT_CLONES uint64_t LevelSolver::TappableMask(const State& s, const View* view) const {
  uint64_t blocked = 0;
  for (size_t p = 0; p < plateCovers_.size(); ++p) {
    if (!(s.plates >> p & 1)) continue;
    if (view && view->relaxed && HeldBy(s, static_cast<int>(p)) == 1) continue;  // it swings: may uncover its holes
    blocked |= plateCovers_[p];
  }
  uint64_t open = ~blocked & holesMask_;
  if (view && view->seen) {
    // The relaxed view widens the model's answer with the game's; the strict one narrows it, and
    // only until the set of plates changes.
    if (view->relaxed) open |= view->tappable & holesMask_;
    else if (s.plates == view->plates) open &= view->tappable;
  }
  return open;
}

uint64_t LevelSolver::UsableMask(const State& s, const View* view) const {
  if (view && view->relaxed) return holesMask_;
  return (~specialMask_ | s.open) & holesMask_;
}

bool LevelSolver::Clickable(const State& s, int hole, const View* view) const {
  return TappableMask(s, view) >> hole & 1;
}

bool LevelSolver::Usable(const State& s, int hole, const View* view) const {
  return UsableMask(s, view) >> hole & 1;
}

SF_POPCOUNT_CLONES int LevelSolver::HeldBy(const State& s, int plate) const {
  return std::popcount(plateHoles_[static_cast<size_t>(plate)] & s.screws);
}

int LevelSolver::PlatesToGo(const State& s) const {
  // With 5 plates in the level, 4 needed and 3 still present, 2 have fallen and 2 are to go.
  return std::max(0, level_.plates - (static_cast<int>(level_.plate.size()) - std::popcount(s.plates)));
}

uint64_t LevelSolver::Movable(const State& s, int hanging) const {
  return hanging >= 0 ? plateHoles_[static_cast<size_t>(hanging)] & s.screws : ~0ull;
}

SF_POPCOUNT_CLONES bool LevelSolver::Apply(State& s, SolverMove m, int* hanging, const View* view) const {
  if (!Fits() || m.from < 0 || m.to < 0 || m.from >= HoleCount() || m.to >= HoleCount()) return false;
  if (m.from == m.to || !(s.screws >> m.from & 1) || (s.screws >> m.to & 1)) return false;
  const uint64_t may = TappableMask(s, view) & UsableMask(s, view);
  if (!(may >> m.from & 1) || !(may >> m.to & 1)) return false;
  // Counted before the screw moves, so that only a plate this move brings down to one screw counts
  // as swinging. One that was already on a single screw doesn't.
  int before[32];  // at most 32 plates (see Solve)
  for (size_t p = 0; p < level_.plate.size(); ++p) before[p] = HeldBy(s, static_cast<int>(p));
  s.screws = (s.screws & ~(1ull << m.from)) | (1ull << m.to);
  int hang = -1, hangs = 0;
  for (size_t p = 0; p < level_.plate.size(); ++p) {
    if (!(s.plates >> p & 1)) continue;
    int held = HeldBy(s, static_cast<int>(p));
    if (held == 0) {
      s.plates &= ~(1u << p);
      // The freed holes count from the next move on, since this move was checked against the masks
      // taken before the fall.
      for (int h : toolsTouched_[p]) s.open |= 1ull << h;
    } else if (held == 1 && before[p] > 1) {
      hang = static_cast<int>(p);
      ++hangs;
    }
  }
  // The state has already been changed here, so a caller trying out moves must work on a copy.
  if (hangs > 1 && !(view && view->relaxed)) return false;  // two plates swinging at once: not a move we make
  if (hanging) *hanging = hang;
  return true;
}

SF_POPCOUNT_CLONES std::vector<SolverMove> LevelSolver::LegalMoves(const State& s, const View* view) const {
  std::vector<SolverMove> out;
  LegalMoves(s, view, out);
  return out;
}

SF_POPCOUNT_CLONES void LevelSolver::LegalMoves(const State& s, const View* view, std::vector<SolverMove>& out) const {
  out.clear();
  if (!Fits()) return;
  const uint64_t may = TappableMask(s, view) & UsableMask(s, view);
  const uint64_t sources = may & s.screws, targets = may & ~s.screws;
  // Clearing the lowest set bit each turn lists the holes in ascending order. The swing rules
  // aren't checked here, so a listed move can still be refused by Apply.
  for (uint64_t a = sources; a; a &= a - 1)
    for (uint64_t b = targets; b; b &= b - 1) out.push_back({std::countr_zero(a), std::countr_zero(b)});
}

SolverResult LevelSolver::Solve(uint64_t maxStates) const {
  // The shortest sequence when the board is small enough to search breadth
  // first; otherwise the first one a guided depth-first search finds.
  SolverResult shortest = SolveShortest(maxStates / 4);
  // A breadth-first search that ran out of boards has settled the matter; only one stopped by its
  // budget is worth a second try. The reason text is compared word for word, here and in Analyse.
  if (shortest.solved || shortest.reason == "no winning sequence") return shortest;
  return SolveAny(maxStates);
}

SolverResult LevelSolver::SolveShortest(uint64_t maxStates) const {
  SolverSearch search(*this, StartBoard(), SolverSearch::Mode::Shortest, maxStates);
  while (!search.Step(maxStates)) {
  }
  return search.result();
}

SolverAnalysis LevelSolver::Analyse(uint64_t maxStates, uint64_t statesPerChoice, bool shortestOnly) const {
  SolverAnalysis a;
  a.solution = shortestOnly ? SolveShortest(maxStates) : Solve(maxStates);
  if (!a.solution.solved) return a;
  State s = Start();
  int hanging = -1;
  for (const SolverMove& chosen : a.solution.moves) {
    // While a plate swings, only its remaining screw may move, so alternatives that lift another
    // screw aren't choices.
    const uint64_t mine = hanging >= 0 ? plateHoles_[static_cast<size_t>(hanging)] & s.screws : ~0ull;
    int safe = 0;
    for (SolverMove m : LegalMoves(s)) {
      if (!(mine >> m.from & 1)) continue;
      State t = s;
      int hang = -1;
      if (!Apply(t, m, &hang)) continue;
      SolverResult r = SolveAny(statesPerChoice, t, hang);
      if (r.solved || r.reason == "search limit reached") ++safe;
      // Two safe moves already show the move isn't forced, which saves the remaining searches.
      if (safe > 1) break;
    }
    if (safe <= 1) ++a.oneChoiceMoves;
    Apply(s, chosen, &hanging);
  }
  return a;
}

// Keeps its own stack instead of recursing, so long sequences can't exhaust the call stack. The
// first win found is returned, which needn't be the shortest.
SF_POPCOUNT_CLONES SolverResult LevelSolver::SolveAny(uint64_t maxStates, const State& start, int startHanging) const {
  SolverResult r;
  if (level_.holes.size() > 64 || level_.plate.size() > 32) {
    r.reason = "too many holes or plates for the solver";
    return r;
  }
  r.firstMoveChoices = static_cast<int>(LegalMoves(start).size());
  const int need = level_.plates;
  const int total = static_cast<int>(level_.plate.size());
  std::unordered_set<State, StateHash> seen;

  // Depth-first with the most promising moves first: drops, then moves that
  // loosen the plates lying highest (the ones on top).
  struct Frame {
    State s;
    std::vector<SolverMove> moves;
    size_t next = 0;
    int hanging = -1;
  };
  auto order = [&](const State& s, int hanging) {
    std::vector<SolverMove> moves = LegalMoves(s);
    if (hanging >= 0) {
      const uint64_t mine = plateHoles_[static_cast<size_t>(hanging)] & s.screws;
      std::erase_if(moves, [&](const SolverMove& m) { return !(mine >> m.from & 1); });
    }
    std::vector<std::pair<int, SolverMove>> scored;
    for (SolverMove m : moves) {
      State t = s;
      int hang = -1;
      if (!Apply(t, m, &hang)) continue;
      // A drop outweighs the rest: lifting a screw from a layer 3 plate scores 13, or 8 if that
      // leaves it swinging, and 113 if it falls.
      int score = 100 * std::popcount(s.plates & ~t.plates);
      for (size_t p = 0; p < level_.plate.size(); ++p)
        if ((s.plates >> p & 1) && (plateHoles_[p] >> m.from & 1)) score += 10 + level_.plate[p].layer;
      if (hang >= 0) score -= 5;
      scored.emplace_back(score, m);
    }
    // Stable, so equal scores keep hole order and the same level gives the same sequence on every
    // run.
    std::stable_sort(scored.begin(), scored.end(), [](auto& x, auto& y) { return x.first > y.first; });
    std::vector<SolverMove> out;
    for (auto& [score, m] : scored) out.push_back(m);
    return out;
  };

  std::vector<Frame> stack;
  stack.push_back({start, order(start, startHanging), 0, startHanging});
  seen.insert(start);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (total - std::popcount(f.s.plates) >= need) {
      r.solved = true;
      // Each frame's next was advanced when its move was taken, so the move leading to the frame
      // above is at next - 1.
      for (size_t i = 1; i < stack.size(); ++i) r.moves.push_back(stack[i - 1].moves[stack[i - 1].next - 1]);
      r.statesVisited = seen.size();
      return r;
    }
    // Once the budget is spent every frame is popped in turn, which ends the loop.
    if (f.next >= f.moves.size() || seen.size() >= maxStates) {
      stack.pop_back();
      continue;
    }
    SolverMove m = f.moves[f.next++];
    State t = f.s;
    int hang = -1;
    if (!Apply(t, m, &hang) || !seen.insert(t).second) continue;
    // Growing the stack may move its frames, so f must not be used after this.
    stack.push_back({t, order(t, hang), 0, hang});
  }
  r.statesVisited = seen.size();
  r.reason = seen.size() >= maxStates ? "search limit reached" : "no winning sequence";
  return r;
}
