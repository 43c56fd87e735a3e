#include "LevelSolver.h"

#include <algorithm>
#include <bit>
#include <queue>
#include <unordered_map>
#include <unordered_set>

namespace {

struct StateHash {
  // (defined below for the solver's states)
  size_t operator()(const LevelSolver::State& s) const {
    uint64_t h = s.screws * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(s.plates) << 1) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= s.open * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
  }
};

}  // namespace

LevelSolver::LevelSolver(const LevelData& level) : level_(level) {
  for (const LevelPlateData& p : level.plate) {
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

bool LevelSolver::Clickable(const State& s, int hole) const {
  for (size_t p = 0; p < plateCovers_.size(); ++p)
    if ((s.plates >> p & 1) && (plateCovers_[p] >> hole & 1)) return false;
  return true;
}

bool LevelSolver::Usable(const State& s, int hole) const {
  Lock k = level_.holes[static_cast<size_t>(hole)].lock;
  return k == Lock::Unlock || ((k == Lock::Lock || k == Lock::Rust) && (s.open >> hole & 1));
}

int LevelSolver::HeldBy(const State& s, int plate) const {
  return std::popcount(plateHoles_[static_cast<size_t>(plate)] & s.screws);
}

bool LevelSolver::Apply(State& s, SolverMove m, int* hanging) const {
  if (level_.plate.size() > 32 || m.from == m.to || !(s.screws >> m.from & 1) || (s.screws >> m.to & 1)) return false;
  if (!Usable(s, m.from) || !Usable(s, m.to) || !Clickable(s, m.from) || !Clickable(s, m.to)) return false;
  int before[32];  // at most 32 plates (see Solve)
  for (size_t p = 0; p < level_.plate.size(); ++p) before[p] = HeldBy(s, static_cast<int>(p));
  s.screws = (s.screws & ~(1ull << m.from)) | (1ull << m.to);
  int hang = -1, hangs = 0;
  for (size_t p = 0; p < level_.plate.size(); ++p) {
    if (!(s.plates >> p & 1)) continue;
    int held = HeldBy(s, static_cast<int>(p));
    if (held == 0) {
      s.plates &= ~(1u << p);
      for (int h : toolsTouched_[p]) s.open |= 1ull << h;
    } else if (held == 1 && before[p] > 1) {
      hang = static_cast<int>(p);
      ++hangs;
    }
  }
  if (hangs > 1) return false;  // two plates swinging at once: not a move we make
  if (hanging) *hanging = hang;
  return true;
}

std::vector<SolverMove> LevelSolver::LegalMoves(const State& s) const {
  std::vector<SolverMove> out;
  const int n = static_cast<int>(level_.holes.size());
  std::vector<int> targets;
  for (int b = 0; b < n; ++b)
    if (!(s.screws >> b & 1) && Usable(s, b) && Clickable(s, b)) targets.push_back(b);
  for (int a = 0; a < n; ++a) {
    if (!(s.screws >> a & 1) || !Usable(s, a) || !Clickable(s, a)) continue;
    for (int b : targets) out.push_back({a, b});
  }
  return out;
}

SolverResult LevelSolver::Solve(uint64_t maxStates) const {
  // The shortest sequence when the board is small enough to search breadth
  // first; otherwise the first one a guided depth-first search finds.
  SolverResult shortest = SolveShortest(maxStates / 4);
  if (shortest.solved || shortest.reason == "no winning sequence") return shortest;
  return SolveAny(maxStates);
}

SolverResult LevelSolver::SolveShortest(uint64_t maxStates) const {
  // A* search: every screw that still holds a plate must move at least once,
  // so their count never overestimates the moves left.
  SolverResult r;
  if (level_.holes.size() > 64 || level_.plate.size() > 32) {
    r.reason = "too many holes or plates for the solver";
    return r;
  }
  struct Node {
    State s;
    int hanging;
    int parent;
    SolverMove move;
    int cost;
  };
  struct KeyHash {
    size_t operator()(const std::pair<State, int>& k) const {
      return StateHash()(k.first) ^ (static_cast<size_t>(k.second + 1) * 0x9E3779B97F4A7C15ull);
    }
  };
  const int need = level_.plates;
  const int total = static_cast<int>(level_.plate.size());
  auto estimate = [&](const State& st) {
    uint64_t holding = 0;
    for (size_t p = 0; p < plateHoles_.size(); ++p)
      if (st.plates >> p & 1) holding |= plateHoles_[p] & st.screws;
    return need >= total ? std::popcount(holding) : 0;  // only exact when every plate must go
  };
  std::vector<Node> nodes;
  std::unordered_map<std::pair<State, int>, int, KeyHash> best;
  using Item = std::pair<int, int>;  // (cost + estimate, node)
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const State start = Start();
  r.firstMoveChoices = static_cast<int>(LegalMoves(start).size());
  nodes.push_back({start, -1, -1, {}, 0});
  best[{start, -1}] = 0;
  open.push({estimate(start), 0});
  while (!open.empty()) {
    const int index = open.top().second;
    open.pop();
    const Node n = nodes[static_cast<size_t>(index)];
    if (best[{n.s, n.hanging}] < n.cost) continue;  // a cheaper way here was found later
    if (total - std::popcount(n.s.plates) >= need) {
      r.solved = true;
      r.shortest = true;
      for (int i = index; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
        r.moves.push_back(nodes[static_cast<size_t>(i)].move);
      std::reverse(r.moves.begin(), r.moves.end());
      r.statesVisited = nodes.size();
      return r;
    }
    if (nodes.size() >= maxStates) {
      r.reason = "search limit reached";
      r.statesVisited = nodes.size();
      return r;
    }
    const uint64_t mine = n.hanging >= 0 ? plateHoles_[static_cast<size_t>(n.hanging)] & n.s.screws : ~0ull;
    for (SolverMove m : LegalMoves(n.s)) {
      if (!(mine >> m.from & 1)) continue;
      State t = n.s;
      int hang = -1;
      if (!Apply(t, m, &hang)) continue;
      auto [it, fresh] = best.try_emplace({t, hang}, n.cost + 1);
      if (!fresh && it->second <= n.cost + 1) continue;
      it->second = n.cost + 1;
      nodes.push_back({t, hang, index, m, n.cost + 1});
      open.push({n.cost + 1 + estimate(t), static_cast<int>(nodes.size() - 1)});
    }
  }
  r.statesVisited = nodes.size();
  r.reason = "no winning sequence";
  return r;
}

SolverAnalysis LevelSolver::Analyse(uint64_t maxStates, uint64_t statesPerChoice, bool shortestOnly) const {
  SolverAnalysis a;
  a.solution = shortestOnly ? SolveShortest(maxStates) : Solve(maxStates);
  if (!a.solution.solved) return a;
  State s = Start();
  int hanging = -1;
  for (const SolverMove& chosen : a.solution.moves) {
    const uint64_t mine = hanging >= 0 ? plateHoles_[static_cast<size_t>(hanging)] & s.screws : ~0ull;
    int safe = 0;
    for (SolverMove m : LegalMoves(s)) {
      if (!(mine >> m.from & 1)) continue;
      State t = s;
      int hang = -1;
      if (!Apply(t, m, &hang)) continue;
      SolverResult r = SolveAny(statesPerChoice, t, hang);
      if (r.solved || r.reason == "search limit reached") ++safe;
      if (safe > 1) break;
    }
    if (safe <= 1) ++a.oneChoiceMoves;
    Apply(s, chosen, &hanging);
  }
  return a;
}

SolverResult LevelSolver::SolveAny(uint64_t maxStates, const State& start, int startHanging) const {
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
      int score = 100 * std::popcount(s.plates & ~t.plates);
      for (size_t p = 0; p < level_.plate.size(); ++p)
        if ((s.plates >> p & 1) && (plateHoles_[p] >> m.from & 1)) score += 10 + level_.plate[p].layer;
      if (hang >= 0) score -= 5;
      scored.emplace_back(score, m);
    }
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
      for (size_t i = 1; i < stack.size(); ++i) r.moves.push_back(stack[i - 1].moves[stack[i - 1].next - 1]);
      r.statesVisited = seen.size();
      return r;
    }
    if (f.next >= f.moves.size() || seen.size() >= maxStates) {
      stack.pop_back();
      continue;
    }
    SolverMove m = f.moves[f.next++];
    State t = f.s;
    int hang = -1;
    if (!Apply(t, m, &hang) || !seen.insert(t).second) continue;
    stack.push_back({t, order(t, hang), 0, hang});
  }
  r.statesVisited = seen.size();
  r.reason = seen.size() >= maxStates ? "search limit reached" : "no winning sequence";
  return r;
}
