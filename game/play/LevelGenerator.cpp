/*
 * Makes levels from a plan, keeping those that can be won and ranking them by how near their
 * difficulty comes to the plan's target. PlanFor, DailyPlan and EndlessPlan turn a number into a
 * plan; Step then calls TryOne, which lays out plates and holes at random, writes the level as
 * text, reads it back with LevelData::Parse, solves it and rates it. Layouts that break a rule are
 * dropped and merely cost an attempt. All layout choices draw from the one generator rng_, so
 * adding, removing or reordering a draw changes every later level of the same seed.
 */
#include "LevelGenerator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>
#include <map>
#include <set>

#include "LevelSolver.h"
#include "platform/physics/polygon_split.h"

namespace {

// --- the families' ideas: each a board, a lattice of holes and a way of making plates

struct Idea {
  // One row of the tables below; PlanFor copies most of it into the plan, while TryOne looks up
  // the cell counts here again.
  const char* name;
  const char* board;
  int width, height, radius;
  int lattice;       // 0 grid, 1 offset rows, 2 diamond
  int step;
  int maxBar;        // Strips: the longest bar
  // Matters on the plain grid alone; on the other two lattices MakeShape builds hulls whatever
  // this says.
  int hullPerMille;  // Shapes: convex chunks instead of blocks
  // Bounds the screws of a Shapes plate. MakeBar takes its holes from the run of points instead.
  int minHoles, maxHoles;
  int minCells, maxCells;  // Shapes: lattice points a plate covers
  int hiddenBonus;   // more spare holes under plates
  bool twoTools;     // a key and a brush in one level
};

// Strips: bars through two to four holes.
const Idea kStrips[] = {
    {"bars on the grid", "tall", 900, 1200, 60, 0, 150, 3, 0, 2, 3, 0, 0, 0, false},
    {"long bars", "wide", 1000, 900, 60, 0, 140, 4, 0, 2, 4, 0, 0, 0, false},
    {"slanted rows", "narrow", 800, 1200, 70, 1, 150, 3, 0, 2, 3, 0, 0, 0, false},
    {"round board", "round", 1000, 1000, 500, 1, 140, 3, 0, 2, 3, 0, 0, 1, false},
    {"hidden holes", "soft", 920, 1200, 200, 0, 140, 4, 0, 2, 3, 0, 0, 1, false},
    {"diamond lattice", "square", 960, 960, 90, 2, 200, 3, 0, 2, 3, 0, 0, 0, false},
    {"keys and brushes", "soft", 920, 1160, 200, 0, 150, 3, 0, 2, 3, 0, 0, 0, true},
};
// Shapes: outlines over three to six lattice points.
const Idea kShapes[] = {
    {"blocks on the grid", "tall", 900, 1200, 60, 0, 150, 0, 0, 2, 3, 3, 4, 0, false},
    {"cut corners", "square", 960, 960, 90, 0, 150, 0, 1000, 2, 3, 3, 4, 0, false},
    {"honeycomb", "soft", 920, 1160, 200, 1, 150, 0, 1000, 2, 3, 3, 4, 0, false},
    {"diamonds", "wide", 1000, 900, 60, 2, 200, 0, 700, 2, 3, 3, 4, 0, false},
    {"big shapes", "pill", 860, 1200, 430, 0, 135, 0, 300, 3, 4, 4, 6, 1, false},
    {"round board", "round", 1000, 1000, 500, 1, 140, 0, 600, 2, 3, 3, 5, 0, false},
    {"keys and brushes", "tall", 900, 1200, 60, 0, 150, 0, 0, 2, 3, 3, 4, 0, true},
};

// Any family but Shapes gets the strips. Both tables need at least two rows, since PlanFor takes a
// remainder by count - 1.
const Idea* Ideas(LevelType f, int& count) {
  if (f == LevelType::Shapes) {
    count = static_cast<int>(std::size(kShapes));
    return kShapes;
  }
  count = static_cast<int>(std::size(kStrips));
  return kStrips;
}

// Indexed by the level number modulo 7 from level 6 on: 7 has a key, 9 a brush, 11 a reward, and
// 14 a key again.
const char* const kWeekly[] = {"key", "", "brush", "", "reward", "", ""};

// Layer values for up to 13 plates (14 and 15 name the same layer, so 15 is skipped).
constexpr int kLayers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The curve, in tenths of a rating point: easy to 20, a spike over 21..30,
// then waves of ten whose hard peak (the ninth) is followed by a breather,
// each wave a step above the last; the first level of an idea teaches it.
int Target(int n, bool& hard) {
  // Takes n from 1 up, since the tables are indexed from it. Level 6 aims at 220 and level 20 at
  // 360.
  hard = false;
  static const int first[] = {100, 150, 180, 180, 220};
  if (n <= 5) return first[n - 1];
  if (n <= 20) return 220 + 10 * (n - 6);
  if (n <= 30) {
    static const int spike[] = {300, 420, 450, 480, 560, 340, 480, 520, 600, 360};
    hard = n == 25 || n == 29;
    return spike[n - 21];
  }
  // w counts the waves of ten from level 31 and k is the place within one. Level 31 aims at 380,
  // the hard level 39 at 530, the breather 40 at 350. The base stops rising at 860, from level
  // 121.
  const int w = (n - 31) / 10, k = (n - 31) % 10;
  const int base = std::min(860, 380 + 55 * w);
  if (k == 8) {
    hard = true;
    return std::min(960, base + 150);
  }
  if (k == 9) return base - 30;
  // These levels have k = 0, so the peak and the breather above can't claim them first. Level 41
  // aims at 435 - 50 = 385.
  if (n % 20 == 1) return base - 50;  // a new idea: taught gently
  return base + 12 * k;
}

// --- geometry in whole level units

struct P {
  // The position is in level units. The indices i and j let BlockOutline find neighbouring cells
  // without measuring distances.
  int x = 0, y = 0;
  int i = 0, j = 0;  // lattice indices
};

// Tests a point against the rounded board shrunk by `margin` on all sides. Symmetry reduces it to
// one quadrant, where just the corner square needs the circle test.
bool InsideBoard(int x, int y, int w, int h, int r, int margin) {
  const int hw = w / 2 - margin, hh = h / 2 - margin;
  const int ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
  if (ax > hw || ay > hh) return false;
  const int rr = r - margin;
  // A margin as large as the corner radius leaves nothing to round: radius 60 with margin 80 is a
  // plain rectangle.
  if (rr <= 0) return true;
  const int cx = w / 2 - r, cy = h / 2 - r;
  if (ax <= cx || ay <= cy) return true;
  const int64_t dx = ax - cx, dy = ay - cy;
  return dx * dx + dy * dy <= static_cast<int64_t>(rr) * rr;
}

// Lists the lattice points at which a hole may sit, centred on the board.
std::vector<P> Lattice(const LevelPlan& plan) {
  std::vector<P> out;
  int rowH = plan.step, shift = 0;
  if (plan.lattice == 1) {
    // 866/1000 approximates the height of an equilateral triangle: a step of 150 gives rows 129
    // apart, shifted by 75, so slanted neighbours lie about 149 apart, nearly the 150 along a row.
    rowH = plan.step * 866 / 1000;
    shift = plan.step / 2;
  } else if (plan.lattice == 2) {
    // With a step of 200, rows are 100 apart and shifted by 100, which puts the nearest neighbours
    // on the diagonals, about 141 away.
    rowH = plan.step / 2;
    shift = plan.step / 2;
  }
  for (int j = -12; j <= 12; ++j)
    for (int i = -12; i <= 12; ++i) {
      // In C++ -1 % 2 is -1, so 2 is added to recognise odd rows below the centre too.
      const bool odd = (j % 2 + 2) % 2 == 1;
      const int x = i * plan.step + (odd ? shift : 0) - (plan.lattice == 2 ? 0 : 0);
      const int y = j * rowH;
      // The margin of 80 keeps a strip of half width 55 round any point within the board's
      // straight sides.
      if (InsideBoard(x, y, plan.width, plan.height, plan.radius, 80)) out.push_back({x, y, i, j});
    }
  // Top row first, left to right: the order holes are listed in.
  std::sort(out.begin(), out.end(), [](const P& a, const P& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
  return out;
}

// Squared and in 64 bits, so distances compare exactly without a square root.
int64_t Dist2(const P& a, const P& b) {
  const int64_t dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// `cover` and `holes` are indices into Board::pts. For a plain bar outlineInt stays empty while
// `outline` holds its capsule, and Write and Extent tell the two kinds apart by outlineInt.
struct Candidate {
  std::vector<int> cover;  // lattice points under the plate (its holes among them)
  std::vector<int> holes;
  std::vector<rt::Vec2> outline;  // empty: a plain bar through its holes
  std::vector<std::pair<int, int>> outlineInt;
};

// The board's lattice and which points lie next to which.
struct Board {
  std::vector<P> pts;
  // Looking points up by exact coordinates works because they are whole numbers; MakeBar walks the
  // lattice this way.
  std::map<std::pair<int, int>, int> at;  // (x, y) -> index
  std::vector<std::pair<int, int>> dirs;  // bar directions (dx, dy), one of each opposite pair
  std::vector<std::vector<int>> near;     // nearest neighbours of each point
};

// Finds neighbours by comparing all pairs of points, which is why TryOne keeps the finished
// boards.
Board MakeBoard(const LevelPlan& plan) {
  Board b;
  b.pts = Lattice(plan);
  for (size_t k = 0; k < b.pts.size(); ++k) b.at[{b.pts[k].x, b.pts[k].y}] = static_cast<int>(k);
  int64_t d1 = INT64_MAX;
  for (size_t a = 0; a < b.pts.size(); ++a)
    for (size_t c = a + 1; c < b.pts.size(); ++c) d1 = std::min(d1, Dist2(b.pts[a], b.pts[c]));
  b.near.resize(b.pts.size());
  std::set<std::pair<int, int>> dirs;
  for (size_t a = 0; a < b.pts.size(); ++a)
    for (size_t c = 0; c < b.pts.size(); ++c) {
      if (a == c) continue;
      const int64_t d = Dist2(b.pts[a], b.pts[c]);
      const int dx = b.pts[c].x - b.pts[a].x, dy = b.pts[c].y - b.pts[a].y;
      // The tenth of slack on squared distances joins the two kinds of neighbour of offset rows:
      // with a step of 150 they are 22266 and 22500.
      const bool nearest = d * 10 <= d1 * 11;
      // On the grid a diagonal neighbour has twice the smallest squared distance, 45000 against
      // 22500. It gives bars a direction but doesn't enter `near`, so shapes grow through sides
      // alone.
      const bool diagonal = plan.lattice == 0 && d * 100 <= d1 * 205 && d * 100 >= d1 * 195;
      if (nearest) b.near[a].push_back(static_cast<int>(c));
      // Keeps the direction that points up, or right when level, so a bar isn't offered twice. The
      // set also gives the directions a fixed order for the random pick.
      if ((nearest || diagonal) && (dy > 0 || (dy == 0 && dx > 0))) dirs.insert({dx, dy});
    }
  b.dirs.assign(dirs.begin(), dirs.end());
  return b;
}

// Whole-number cosines and sines (x 10000) of the half circle in 8 steps.
constexpr int kCos[] = {10000, 9239, 7071, 3827, 0, -3827, -7071, -9239, -10000};
constexpr int kSin[] = {0, 3827, 7071, 9239, 10000, 9239, 7071, 3827, 0};

// Whole square root, rounded down, found bit by bit from the highest power of four: 50 gives 7. It
// needs no floating point, so outlines don't depend on its rounding.
int64_t ISqrt(int64_t v) {
  if (v <= 0) return 0;
  int64_t r = 0, bit = int64_t{1} << 62;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= r + bit) {
      v -= r + bit;
      r = (r >> 1) + bit;
    } else {
      r >>= 1;
    }
    bit >>= 2;
  }
  return r;
}

// Rounds to the nearest whole number, halves away from zero: 7/2 gives 4 and -7/2 gives -4, which
// keeps outlines symmetric. Expects b above zero.
int RoundDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b)); }

// A rounded strip from a to b, radius r, in whole units.
std::vector<std::pair<int, int>> StripOutline(const P& a, const P& b, int r) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  // At least 1, so that two equal ends don't divide by zero.
  const int64_t len = std::max<int64_t>(1, ISqrt(dx * dx + dy * dy));
  // Unit direction u and left normal n, x 10000.
  const int64_t ux = dx * 10000 / len, uy = dy * 10000 / len;
  const int64_t nx = -uy, ny = ux;
  std::vector<std::pair<int, int>> pts;
  // Around b from -n through u to +n, then around a from +n through -u to -n.
  for (int k = 0; k <= 8; ++k) {
    // Direction and table are both scaled by 10000, hence the divisor of 100000000. For a strip
    // from (0,0) to (300,0) with r = 55 the first point is (300,-55) and the fifth (355,0). The
    // two arcs make 18 points, within the 32 an outline may have.
    const int64_t vx = -nx * kCos[k] + ux * kSin[k], vy = -ny * kCos[k] + uy * kSin[k];
    pts.push_back({b.x + RoundDiv(vx * r, 100000000), b.y + RoundDiv(vy * r, 100000000)});
  }
  for (int k = 0; k <= 8; ++k) {
    const int64_t vx = nx * kCos[k] - ux * kSin[k], vy = ny * kCos[k] - uy * kSin[k];
    pts.push_back({a.x + RoundDiv(vx * r, 100000000), a.y + RoundDiv(vy * r, 100000000)});
  }
  return pts;
}

// The outline of squares (side 2 * half) round grid points that are 4-neighbours, CCW.
std::vector<std::pair<int, int>> BlockOutline(const Board& b, const std::vector<int>& cells, int step) {
  std::set<std::pair<int, int>> set;
  for (int c : cells) set.insert({b.pts[static_cast<size_t>(c)].i, b.pts[static_cast<size_t>(c)].j});
  // Edges on the doubled lattice, keyed by their start.
  std::map<std::pair<int, int>, std::pair<int, int>> edges;
  for (auto [i, j] : set) {
    // Doubling puts cell centres on even numbers and cell corners on odd ones, so corners stay
    // whole.
    const int x0 = 2 * i - 1, x1 = 2 * i + 1, y0 = 2 * j - 1, y1 = 2 * j + 1;
    // A side shared by two cells gets no edge, which leaves the outer border. The four directions
    // run counter-clockwise, so each edge ends where the next begins.
    if (!set.count({i, j - 1})) edges[{x0, y0}] = {x1, y0};
    if (!set.count({i + 1, j})) edges[{x1, y0}] = {x1, y1};
    if (!set.count({i, j + 1})) edges[{x1, y1}] = {x0, y1};
    if (!set.count({i - 1, j})) edges[{x0, y1}] = {x0, y0};
  }
  if (edges.empty()) return {};
  std::vector<std::pair<int, int>> loop;
  const auto start = edges.begin()->first;
  auto cur = start;
  do {
    loop.push_back(cur);
    auto it = edges.find(cur);
    // Gives up when the chain breaks or runs on too long; the empty result makes MakeShape refuse
    // the plate.
    if (it == edges.end() || loop.size() > 400) return {};
    cur = it->second;
  } while (cur != start);
  // A ring of cells fails here as well, because its inner border is a second loop.
  if (loop.size() != edges.size()) return {};  // not one piece
  std::vector<std::pair<int, int>> corners;
  const size_t n = loop.size();
  for (size_t k = 0; k < n; ++k) {
    auto a = loop[(k + n - 1) % n], c = loop[k], d = loop[(k + 1) % n];
    // The cross product is zero where the border runs straight on. Two cells side by side have six
    // border points but four corners.
    if ((c.first - a.first) * (d.second - c.second) - (c.second - a.second) * (d.first - c.first) != 0)
      corners.push_back(c);
  }
  // Corners in level units, pulled in from the cell edge along both edges' inward normals.
  const int inset = step / 2 - step * 48 / 100;
  const int half = step / 2;
  std::vector<std::pair<int, int>> out;
  const size_t m = corners.size();
  auto sgn = [](int v) { return (v > 0) - (v < 0); };
  for (size_t k = 0; k < m; ++k) {
    auto a = corners[(k + m - 1) % m], c = corners[k], d = corners[(k + 1) % m];
    // Inward (left) normal of a->c and c->d.
    const int n1x = -sgn(c.second - a.second), n1y = sgn(c.first - a.first);
    const int n2x = -sgn(d.second - c.second), n2y = sgn(d.first - c.first);
    const int x = c.first * half, y = c.second * half;
    out.push_back({x + (n1x + n2x) * inset, y + (n1y + n2y) * inset});
  }
  return out;
}

// The convex hull of the points, each grown to an octagon of radius r.
std::vector<std::pair<int, int>> HullOutline(const Board& b, const std::vector<int>& cells, int r) {
  // Cosines and sines x 10000 at 22.5 degrees and every 45 after, so each octagon has flat sides
  // facing the axes. With r = 72 those sides lie 67 from the point.
  static const int oc[] = {9239, 3827, -3827, -9239, -9239, -3827, 3827, 9239};
  static const int os[] = {3827, 9239, 9239, 3827, -3827, -9239, -9239, -3827};
  std::vector<std::pair<int, int>> pts;
  for (int c : cells) {
    const P& p = b.pts[static_cast<size_t>(c)];
    for (int k = 0; k < 8; ++k) pts.push_back({p.x + RoundDiv(int64_t{oc[k]} * r, 10000), p.y + RoundDiv(int64_t{os[k]} * r, 10000)});
  }
  // The hull is built as two monotone chains, which need the points sorted and free of duplicates.
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  auto cross = [](std::pair<int, int> o, std::pair<int, int> a, std::pair<int, int> c) {
    return int64_t{a.first - o.first} * (c.second - o.second) - int64_t{a.second - o.second} * (c.first - o.first);
  };
  std::vector<std::pair<int, int>> h(2 * pts.size());
  size_t k = 0;
  // The lower chain, left to right. Popping on a cross product of zero also drops points on a
  // straight side, which keeps the corner count low.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The upper chain, back from right to left; t stops it from eating into the finished lower
  // chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The second chain ends on the point the first began with, so the last entry is dropped.
  h.resize(k > 0 ? k - 1 : 0);
  return h;
}

std::vector<rt::Vec2> ToVec(const std::vector<std::pair<int, int>>& v) {
  std::vector<rt::Vec2> out;
  for (auto [x, y] : v) out.push_back({static_cast<float>(x), static_cast<float>(y)});
  return out;
}

// The lattice points the outline covers (as the game finds a body over a hole).
std::vector<int> CoverOf(const Board& b, const std::vector<rt::Vec2>& outline) {
  // An empty level, needed just to call Covers, which for a given point and radius reads nothing
  // from it.
  LevelData any;
  LevelPlateData pd;
  pd.outline = outline;
  std::vector<int> out;
  // Runs in index order, so covers come out sorted and Compatible can compare two of them with ==.
  for (size_t k = 0; k < b.pts.size(); ++k) {
    const rt::Vec2 at{static_cast<float>(b.pts[k].x), static_cast<float>(b.pts[k].y)};
    if (any.Covers(pd, at, LevelData::kHoleTrigger)) out.push_back(static_cast<int>(k));
  }
  return out;
}

bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// No plate body may cover another plate's hole without a hole there too; no two plates alike.
bool Compatible(const std::vector<Candidate>& plates, const Candidate& c) {
  // On a point that both plates cover, either both have a hole or neither does. A strip whose body
  // passes over another bar's screw is refused; two bars sharing that screw are accepted.
  for (const Candidate& p : plates) {
    if (p.cover == c.cover) return false;
    for (int g : c.cover)
      if (Has(p.cover, g) && Has(p.holes, g) != Has(c.holes, g)) return false;
  }
  return true;
}

// Keeps k random entries: the first k steps of a shuffle, then a cut. Sorting afterwards hides the
// order in which they were drawn. A shorter list is kept whole.
void Sample(LevelRandom& rng, std::vector<int>& v, int k) {
  for (int i = 0; i < static_cast<int>(v.size()) && i < k; ++i)
    std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(rng.Between(i, static_cast<int>(v.size()) - 1))]);
  v.resize(std::min<size_t>(v.size(), static_cast<size_t>(k)));
  std::sort(v.begin(), v.end());
}

// Walks from a random point in a random direction. False means that this draw failed, and TryOne
// simply draws again.
bool MakeBar(const Board& b, const LevelPlan& plan, LevelRandom& rng, Candidate& out) {
  if (b.pts.empty() || b.dirs.empty()) return false;
  const P& start = b.pts[static_cast<size_t>(rng.Below(static_cast<int>(b.pts.size())))];
  auto [dx, dy] = b.dirs[static_cast<size_t>(rng.Below(static_cast<int>(b.dirs.size())))];
  const int len = rng.Between(2, plan.maxBar);
  std::vector<int> run;
  for (int k = 0; k < len; ++k) {
    auto it = b.at.find({start.x + k * dx, start.y + k * dy});
    // The run left the board or its lattice.
    if (it == b.at.end()) return false;
    run.push_back(it->second);
  }
  const P& a = b.pts[static_cast<size_t>(run.front())];
  const P& e = b.pts[static_cast<size_t>(run.back())];
  // Covering points without screwing them creates places for hidden holes, so this is likelier
  // when the plan asks for some.
  const int coverMiddle = plan.hidden > 0 ? 600 : 400;
  if (len >= 3 && rng.Chance(coverMiddle)) {
    // Holes at the ends (and maybe one between); the rest of the strip covers its points.
    out.holes = {run.front(), run.back()};
    if (len == 4 && rng.Chance(400)) out.holes.push_back(run[static_cast<size_t>(rng.Between(1, 2))]);
    // Filling outlineInt makes Write store an explicit outline; the complete run in the other
    // branch is stored as a plain bar. 55 is half of kBarWidth, so both look equally wide.
    out.outlineInt = StripOutline(a, e, 55);
    out.outline = ToVec(out.outlineInt);
  } else {
    out.holes = run;
    out.outline = rt::CapsuleOutline({static_cast<float>(a.x), static_cast<float>(a.y)},
                                     {static_cast<float>(e.x), static_cast<float>(e.y)}, LevelData::kBarWidth / 2, 8);
  }
  std::sort(out.holes.begin(), out.holes.end());
  out.cover = CoverOf(b, out.outline);
  for (int h : out.holes)
    if (!Has(out.cover, h)) return false;
  return true;
}

// Grows a connected group of points, wraps an outline round it and picks some of the points as
// holes.
bool MakeShape(const Board& b, const LevelPlan& plan, LevelRandom& rng, Candidate& out, int minCells, int maxCells) {
  if (b.pts.empty()) return false;
  std::vector<int> cells{rng.Below(static_cast<int>(b.pts.size()))};
  const int want = rng.Between(minCells, maxCells);
  // A step may land on a point already taken, so the number of tries is limited to 40 rather than
  // to the size wanted.
  for (int tries = 0; static_cast<int>(cells.size()) < want && tries < 40; ++tries) {
    const int from = cells[static_cast<size_t>(rng.Below(static_cast<int>(cells.size())))];
    const std::vector<int>& nb = b.near[static_cast<size_t>(from)];
    if (nb.empty()) break;
    const int next = nb[static_cast<size_t>(rng.Below(static_cast<int>(nb.size())))];
    if (!Has(cells, next)) cells.push_back(next);
  }
  if (static_cast<int>(cells.size()) < want) return false;
  std::sort(cells.begin(), cells.end());
  // The chance is drawn on the plain grid alone, since the test before it settles the other
  // lattices.
  const bool hull = plan.lattice != 0 || rng.Chance(plan.hullPerMille);
  out.outlineInt = hull ? HullOutline(b, cells, plan.step * 48 / 100) : BlockOutline(b, cells, plan.step);
  // Refuses an outline with more corners than LevelData::Parse accepts, and the empty one of a
  // failed block.
  if (out.outlineInt.size() < 3 || out.outlineInt.size() > LevelData::kMaxOutlinePoints) return false;
  out.outline = ToVec(out.outlineInt);
  out.cover = CoverOf(b, out.outline);
  // Holes at the plate's own points (a point its edge only grazes is covered, not a hole).
  std::vector<int> holes = cells;
  Sample(rng, holes, rng.Between(plan.minPlateHoles, plan.maxPlateHoles));
  if (static_cast<int>(holes.size()) < 2) return false;
  out.holes = holes;
  return true;
}

// --- the level file, written by hand so that its bytes depend on nothing else

std::string Num(int v) { return std::to_string(v); }

// A rating of 605 becomes "60.5". Expects a value of zero or more.
std::string Tenths(int t) { return std::to_string(t / 10) + "." + std::to_string(t % 10); }

// `screw` and `lock` run over `holes` and then over `extraAt` with one index. A reward hole is
// therefore appended to extraAt, screw and lock together, after `holes` is complete.
struct Layout {
  std::vector<Candidate> plates;
  std::vector<int> holes;             // lattice points that are holes, in file order
  std::vector<bool> screw;            // per hole
  std::vector<std::string> lock;      // per hole: "" or the lock name
  std::vector<std::pair<int, int>> extraAt;  // holes off the lattice (reward holes), appended
  struct Tool {
    const char* kind;
    int x, y, hole;
  };
  std::vector<Tool> tools;
};

// Called twice for a layout that passes: with a null r to get text for the solver, then with the
// rating, which adds par and difficulty.
std::string Write(const LevelPlan& plan, const Layout& l, const LevelRating* r, const Board& b) {
  std::string s = "{\n";
  s += " \"timer\": " + Num(plan.timer) + ",\n";
  if (r) {
    s += " \"par\": " + Num(r->par) + ",\n";
    s += " \"difficulty\": " + Tenths(r->tenths) + ",\n";
  }
  if (plan.hard) s += " \"hard\": true,\n";
  s += " \"board\": {\"size\": [" + Num(plan.width) + ", " + Num(plan.height) + "], \"radius\": " + Num(plan.radius) +
       "},\n";
  s += " \"holes\": [\n";
  const size_t total = l.holes.size() + l.extraAt.size();
  for (size_t k = 0; k < total; ++k) {
    int x, y;
    if (k < l.holes.size()) {
      x = b.pts[static_cast<size_t>(l.holes[k])].x;
      y = b.pts[static_cast<size_t>(l.holes[k])].y;
    } else {
      std::tie(x, y) = l.extraAt[k - l.holes.size()];
    }
    s += "  {\"at\": [" + Num(x) + ", " + Num(y) + "], \"start\": \"" + (l.screw[k] ? "Screw" : "Empty") + "\"";
    if (!l.lock[k].empty()) s += ", \"lock\": \"" + l.lock[k] + "\"";
    s += k + 1 < total ? "},\n" : "}\n";
  }
  s += " ],\n \"plates\": [\n";
  for (size_t p = 0; p < l.plates.size(); ++p) {
    const Candidate& c = l.plates[p];
    // Plates take layers in the order they were accepted, so the first lies on the lowest number.
    // kLayers has 13 entries, the most plates TryOne asks for.
    s += "  {\"layer\": " + Num(kLayers[p]) + ", \"holes\": [";
    std::vector<int> idx;
    // Turns lattice points into positions in the file's hole list. The search succeeds because
    // TryOne lists every plate hole among the holes.
    for (int h : c.holes) idx.push_back(static_cast<int>(std::find(l.holes.begin(), l.holes.end(), h) - l.holes.begin()));
    std::sort(idx.begin(), idx.end());
    for (size_t k = 0; k < idx.size(); ++k) s += (k ? ", " : "") + Num(idx[k]);
    s += "]";
    // Without an outline the reader builds a bar through the holes at its default width.
    if (!c.outlineInt.empty()) {
      s += ", \"outline\": [";
      for (size_t k = 0; k < c.outlineInt.size(); ++k)
        s += (k ? ", [" : "[") + Num(c.outlineInt[k].first) + ", " + Num(c.outlineInt[k].second) + "]";
      s += "]";
    }
    s += p + 1 < l.plates.size() ? "},\n" : "}\n";
  }
  s += " ]";
  if (!l.tools.empty()) {
    s += ",\n \"tools\": [\n";
    for (size_t k = 0; k < l.tools.size(); ++k)
      s += std::string("  {\"kind\": \"") + l.tools[k].kind + "\", \"at\": [" + Num(l.tools[k].x) + ", " +
           Num(l.tools[k].y) + "], \"hole\": " + Num(l.tools[k].hole) + (k + 1 < l.tools.size() ? "},\n" : "}\n");
    s += " ]";
  }
  s += "\n}\n";
  return s;
}

struct Box {
  int x0, x1, y0, y1;
};

// Starts with the limits reversed, so the first point sets all four. A plain bar has no
// whole-number outline, so its holes are widened by 55, half its width.
Box Extent(const Board& b, const Candidate& c) {
  Box e{1 << 20, -(1 << 20), 1 << 20, -(1 << 20)};
  if (!c.outlineInt.empty()) {
    for (auto [x, y] : c.outlineInt) e = {std::min(e.x0, x), std::max(e.x1, x), std::min(e.y0, y), std::max(e.y1, y)};
    return e;
  }
  for (int h : c.holes) {
    const P& p = b.pts[static_cast<size_t>(h)];
    e = {std::min(e.x0, p.x - 55), std::max(e.x1, p.x + 55), std::min(e.y0, p.y - 55), std::max(e.y1, p.y + 55)};
  }
  return e;
}

// Locks a spare hole and lays its tool under a plate, clear of every plate and
// hole, so that the plate sweeps it as it falls.
bool AddTool(const Board& b, const LevelPlan& plan, LevelRandom& rng, Layout& l, bool brush) {
  // Holes already locked are left out, so the brush of a "key+brush" level can't take the hole
  // that the key opens.
  std::vector<size_t> spares;
  for (size_t k = 0; k < l.holes.size(); ++k)
    if (!l.screw[k] && l.lock[k].empty()) spares.push_back(k);
  if (spares.empty()) return false;
  const size_t hole = spares[static_cast<size_t>(rng.Below(static_cast<int>(spares.size())))];
  std::vector<Box> ext;
  for (const Candidate& c : l.plates) ext.push_back(Extent(b, c));
  std::vector<int> order;
  for (size_t p = 0; p < l.plates.size(); ++p) order.push_back(static_cast<int>(p));
  for (size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[static_cast<size_t>(rng.Below(static_cast<int>(k)))]);
  // 45 units above the board's lower edge: -555 on a board 1200 high.
  const int bottom = -plan.height / 2 + 45;
  for (int pi : order) {
    const Box& e = ext[static_cast<size_t>(pi)];
    // Skips a plate too narrow for the range of x below, or one too low to have room for the tool
    // beneath it.
    if (e.x1 - e.x0 < 60 || e.y0 - 60 < bottom) continue;
    for (int t = 0; t < 40; ++t) {
      const int x = rng.Between(e.x0 + 25, e.x1 - 25), y = rng.Between(bottom, e.y0 - 60);
      if (!InsideBoard(x, y, plan.width, plan.height, plan.radius, 45)) continue;
      bool clear = true;
      // Clear of the bounding boxes of all plates, not just of the one above, by 45 units.
      for (const Box& o : ext)
        if (o.x0 - 45 < x && x < o.x1 + 45 && o.y0 - 45 < y && y < o.y1 + 45) clear = false;
      for (size_t k = 0; k < l.holes.size() && clear; ++k) {
        const P& p = b.pts[static_cast<size_t>(l.holes[k])];
        // Too near means less than 90 units in both x and y; being far enough along one axis will
        // do.
        if (std::abs(p.x - x) < 90 && std::abs(p.y - y) < 90) clear = false;
      }
      for (const Layout::Tool& o : l.tools)
        if (std::abs(o.x - x) < 90 && std::abs(o.y - y) < 90) clear = false;
      if (!clear) continue;
      // The names pair up as the level file has them: a brush frees "Rust" and a key frees "Lock".
      // The tool stores the hole's index, which equals its place in the file.
      l.lock[hole] = brush ? "Rust" : "Lock";
      l.tools.push_back({brush ? "Brush" : "Key", x, y, static_cast<int>(hole)});
      return true;
    }
  }
  return false;
}

// `free` holds uncovered points that weren't chosen as spares, so the new hole can't coincide with
// another. It also stays 40 units clear of the plates' boxes.
bool AddReward(const Board& b, LevelRandom& rng, Layout& l, const std::vector<int>& free) {
  std::vector<Box> ext;
  for (const Candidate& c : l.plates) ext.push_back(Extent(b, c));
  std::vector<int> spots;
  for (int g : free) {
    const P& p = b.pts[static_cast<size_t>(g)];
    bool clear = true;
    for (const Box& e : ext)
      if (e.x0 - 40 < p.x && p.x < e.x1 + 40 && e.y0 - 40 < p.y && p.y < e.y1 + 40) clear = false;
    if (clear) spots.push_back(g);
  }
  if (spots.empty()) return false;
  const P& p = b.pts[static_cast<size_t>(spots[static_cast<size_t>(rng.Below(static_cast<int>(spots.size())))])];
  l.extraAt.push_back({p.x, p.y});
  l.screw.push_back(false);
  l.lock.push_back("Reward");
  return true;
}

// 1000 x log10(v), in whole numbers (piecewise linear within each power of two).
int64_t Log10PerMille(uint64_t v) {
  // The whole part of log2 comes from the bit width, the next ten bits serve as its fraction, and
  // 0.30103 converts to log10. For 1000: 9 x 1024 + 976 = 10192, which gives 2996, where the exact
  // value is 3000.
  if (v == 0) return 0;
  const int bits = std::bit_width(v) - 1;
  const uint64_t frac = bits >= 10 ? ((v - (uint64_t{1} << bits)) >> (bits - 10)) : ((v - (uint64_t{1} << bits)) << (10 - bits));
  const int64_t log2x1024 = int64_t{bits} * 1024 + static_cast<int64_t>(frac);
  return log2x1024 * 30103 / (1024 * 100);
}

}  // namespace

const std::vector<std::string>& LevelGenerator::IdeaNames(LevelType family) {
  static std::vector<std::string> names[2];
  std::vector<std::string>& out = names[family == LevelType::Shapes ? 1 : 0];
  // Filled on the first call for a family and kept, so the returned reference stays valid.
  if (out.empty()) {
    int count = 0;
    const Idea* ideas = Ideas(family, count);
    for (int k = 0; k < count; ++k) out.push_back(ideas[k].name);
  }
  return out;
}

// Derives everything from the level number, which must be 1 or more; no random draw is made here,
// so a level's plan is the same for all seeds.
LevelPlan LevelGenerator::PlanFor(LevelType family, int n) {
  LevelPlan plan;
  plan.family = family;
  plan.number = n;
  plan.target = Target(n, plan.hard);
  int count = 0;
  const Idea* ideas = Ideas(family, count);
  // A new idea every twenty levels; past the last, round again from the second.
  plan.idea = n <= 20 ? 0 : 1 + ((n - 21) / 20) % (count - 1);
  // The first level of each new idea: 21, 41, 61 and so on.
  plan.teaches = n > 20 && (n - 21) % 20 == 0;
  const Idea& idea = ideas[plan.idea];
  plan.ideaName = idea.name;
  plan.board = idea.board;
  plan.width = idea.width;
  plan.height = idea.height;
  plan.radius = idea.radius;
  plan.lattice = idea.lattice;
  plan.step = idea.step;
  // The shapes' table has 0 here; MakeBar needs a range that starts at 2.
  plan.maxBar = std::max(2, idea.maxBar);
  plan.hullPerMille = idea.hullPerMille;
  plan.minPlateHoles = idea.minHoles;
  plan.maxPlateHoles = idea.maxHoles;
  const int t = plan.target;
  static const int firstPlates[] = {1, 2, 2, 2, 3};
  // One more plate for every 5.5 rating points: level 20, with target 360, gets 2 + 210 / 55 = 5.
  // High targets stop at 12.
  plan.plates = n <= 5 ? firstPlates[n - 1] : std::clamp(2 + (t - 150) / 55, 2, 12);
  if (plan.teaches) plan.plates = std::min(plan.plates, 4);
  // The chance that a further plate must overlap an earlier one: target 360 gives 400 + 240 = 640,
  // and from 750 on it stays at 900.
  plan.stackPerMille = n == 1 ? 0 : n == 2 ? 1000 : std::min(900, 400 + t * 2 / 3);
  plan.spares = t < 450 ? 3 : 2;
  if (family == LevelType::Shapes && plan.plates >= 8) ++plan.spares;
  // A shape on four screws needs four free holes to fall; bars share their holes more.
  if (family == LevelType::Shapes) plan.spares = std::max(plan.spares, plan.maxPlateHoles);
  // Free holes that start out covered by a plate; target 360 gives one, plus the idea's bonus.
  plan.hidden = n <= 5 ? 0 : std::min(3, t / 250 + idea.hiddenBonus);
  // Levels 3 to 5 introduce one special hole each, and later ones follow the idea or the cycle of
  // seven.
  if (n == 3) plan.special = "key";
  else if (n == 4) plan.special = "brush";
  else if (n == 5) plan.special = "reward";
  else if (idea.twoTools && !plan.teaches && n % 3 != 0) plan.special = "key+brush";
  else if (n > 5) plan.special = kWeekly[n % 7];
  // Overrides the cycle, so the level that teaches tools surely has both.
  if (idea.twoTools && plan.teaches) plan.special = "key+brush";
  // Makes TryOne refuse a layout that can be won without touching its tools.
  plan.needsTool = n == 3 || n == 4 || (idea.twoTools && plan.teaches);
  // Five plates give 60 + 75 = 135 seconds; the cap of 300 is reached at 16.
  plan.timer = n <= 5 ? 60 : std::min(300, 60 + plan.plates * 15);
  // Bars fall fast: past the first spike their countdown tightens with the level.
  if (family == LevelType::Strips && n > 30) plan.timer = std::max(90, plan.timer - std::min(90, (n - 30)));
  if (family == LevelType::Strips && n > 30) plan.hidden = std::min(4, plan.hidden + 1);
  plan.candidates = plan.hard ? 15 : 10;
  // Bars are easier to tell apart by the search than by a tapper: more to choose from.
  if (family == LevelType::Strips && n > 30) plan.candidates = plan.hard ? 24 : 16;
  return plan;
}

// Even days give strips and odd days shapes. Halving the day makes each family advance through its
// own ideas one at a time.
LevelPlan LevelGenerator::DailyPlan(int day) {
  const LevelType family = day % 2 == 0 ? LevelType::Strips : LevelType::Shapes;
  int count = 0;
  Ideas(family, count);
  // A level from the middle of one idea's twenty, a different idea each day of the family.
  const int idea = 1 + (day / 2) % (count - 1);
  // The offset of 4 to 8 skips the teaching level. Day 3 gives shapes with idea 2 and level 21 +
  // 20 + 4 + 1 = 46.
  LevelPlan plan = PlanFor(family, 21 + (idea - 1) * 20 + 4 + (day / 2) % 5);
  plan.daily = true;
  // Set after PlanFor, so the target and sizes stay those of the borrowed level while the day
  // enters the random seed.
  plan.number = day;
  plan.hard = false;
  // Made on the device while the player waits: fewer candidates, lighter searches.
  plan.candidates = 2;
  plan.attempts = 200;
  plan.maxStates = 25'000;
  plan.statesPerChoice = 1'000;
  return plan;
}

// The same plan as the numbered level, target included, with the limits on candidates, attempts
// and searching replaced.
LevelPlan LevelGenerator::EndlessPlan(LevelType family, int number) {
  LevelPlan plan = PlanFor(family, number);
  plan.candidates = 2;
  plan.attempts = 300;
  plan.maxStates = 100'000;
  plan.statesPerChoice = 3'000;
  return plan;
}

// Mixes family, number and the daily flag into the seed, so one seed gives different levels for
// different plans. The rng_ initialiser reads plan_, so plan_ must be declared before it.
LevelGenerator::LevelGenerator(LevelPlan plan, uint64_t seed)
    : plan_(std::move(plan)),
      rng_(seed * 0x2545F4914F6CDD1Dull ^ (static_cast<uint64_t>(plan_.family) + 1) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(plan_.number) * 0xD1B54A32D192ED03ull ^ (plan_.daily ? 0xDA11ull : 0)) {}

// Whichever of the two stopping conditions is nearer sets the value, held at 0.99 until Step has
// really finished.
float LevelGenerator::progress() const {
  if (done_) return 1;
  const float byFound = static_cast<float>(found_.size()) / static_cast<float>(std::max(1, plan_.candidates));
  const float byTries = static_cast<float>(attempt_) / static_cast<float>(std::max(1, plan_.attempts));
  return std::min(0.99f, std::max(byFound, byTries));
}

// Call it repeatedly until it returns true. The draws continue across calls, so the slice size
// doesn't change the result. It may finish with fewer candidates than planned, even none, once the
// attempts run out.
bool LevelGenerator::Step(int layouts) {
  for (int k = 0; k < layouts && !done_; ++k) {
    TryOne();
    if (static_cast<int>(found_.size()) >= plan_.candidates || attempt_ >= plan_.attempts) done_ = true;
  }
  return done_;
}

// Sorts a copy by distance from the target: with target 360, a rating of 350 comes before 372.
// Equal distances go to the earlier attempt.
std::vector<GeneratedLevel> LevelGenerator::Ranked() const {
  std::vector<GeneratedLevel> out = found_;
  std::stable_sort(out.begin(), out.end(), [&](const GeneratedLevel& a, const GeneratedLevel& b) {
    const int da = std::abs(a.rating.tenths - plan_.target), db = std::abs(b.rating.tenths - plan_.target);
    return da != db ? da < db : a.attempt < b.attempt;
  });
  return out;
}

bool LevelGenerator::TryOne() {
  // Counted before anything can fail, so Step reaches its limit even if no layout works.
  const int attempt = attempt_++;
  const LevelPlan& plan = plan_;
  // Boards are kept per thread under the five figures that shape them, so later attempts skip the
  // pairwise search. References into a std::map survive further insertions.
  static thread_local std::map<std::tuple<int, int, int, int, int>, Board> boards;
  auto key = std::make_tuple(plan.width, plan.height, plan.radius, plan.lattice, plan.step);
  auto it = boards.find(key);
  if (it == boards.end()) it = boards.emplace(key, MakeBoard(plan)).first;
  const Board& b = it->second;

  // The plates, each on a layer of its own, a few more or fewer than the plan says.
  int want = plan.plates;
  if (plan.number > 5) want = std::clamp(want + rng_.Between(-1, 1), 2, 13);
  Layout l;
  int cellsMin = 3, cellsMax = 4;
  {
    int count = 0;
    const Idea* ideas = Ideas(plan.family, count);
    cellsMin = ideas[plan.idea].minCells;
    cellsMax = ideas[plan.idea].maxCells;
  }
  // A draw that doesn't fit costs one of 3000 tries; a layout still short of plates after that is
  // dropped.
  for (int tries = 0; static_cast<int>(l.plates.size()) < want && tries < 3000; ++tries) {
    Candidate c;
    const bool ok = plan.family == LevelType::Strips ? MakeBar(b, plan, rng_, c)
                                                      : MakeShape(b, plan, rng_, c, cellsMin, cellsMax);
    if (!ok || !Compatible(l.plates, c)) continue;
    bool overlaps = false;
    for (const Candidate& p : l.plates)
      for (int g : c.cover)
        if (Has(p.cover, g)) overlaps = true;
    // A fresh chance decides whether this candidate should overlap. At 640 per mille an
    // overlapping one passes 64 times in 100 and a separate one 36. The first plate has nothing to
    // overlap and draws nothing.
    if (!l.plates.empty() && overlaps != rng_.Chance(plan.stackPerMille)) continue;
    l.plates.push_back(std::move(c));
  }
  if (static_cast<int>(l.plates.size()) != want) return false;

  // Holes: every plate hole starts with a screw; spare holes, some hidden under a plate.
  std::vector<bool> isScrew(b.pts.size()), covered(b.pts.size());
  for (const Candidate& c : l.plates) {
    for (int h : c.holes) isScrew[static_cast<size_t>(h)] = true;
    for (int g : c.cover) covered[static_cast<size_t>(g)] = true;
  }
  std::vector<int> under, free;
  for (size_t g = 0; g < b.pts.size(); ++g) {
    if (isScrew[g]) continue;
    (covered[g] ? under : free).push_back(static_cast<int>(g));
  }
  // Checked before picking, because the split of the shuffled list below needs at least
  // plan.spares entries.
  if (static_cast<int>(under.size()) < plan.hidden || static_cast<int>(free.size()) < plan.spares) return false;
  Sample(rng_, under, plan.hidden);
  std::vector<int> spare = free;
  // A full shuffle: the front becomes the spare holes, and the rest stays available for a reward
  // hole.
  for (size_t k = spare.size(); k > 1; --k) std::swap(spare[k - 1], spare[static_cast<size_t>(rng_.Below(static_cast<int>(k)))]);
  std::vector<int> rest(spare.begin() + plan.spares, spare.end());
  spare.resize(static_cast<size_t>(plan.spares));
  std::vector<bool> hole(b.pts.size());
  for (size_t g = 0; g < b.pts.size(); ++g) hole[g] = isScrew[g];
  for (int g : under) hole[static_cast<size_t>(g)] = true;
  for (int g : spare) hole[static_cast<size_t>(g)] = true;
  // Collects the holes in lattice order, so their indices in the file don't reveal which are
  // spares.
  for (size_t g = 0; g < b.pts.size(); ++g)
    if (hole[g]) {
      l.holes.push_back(static_cast<int>(g));
      l.screw.push_back(isScrew[g]);
      l.lock.emplace_back();
    }
  // LevelData::kMaxHoles, tested early; Parse catches a reward hole that would be one too many.
  if (l.holes.size() > 60) return false;
  std::sort(rest.begin(), rest.end());

  // Special holes.
  if (plan.special == "key" || plan.special == "key+brush")
    if (!AddTool(b, plan, rng_, l, false)) return false;
  // After the key, so that the brush keeps clear of the key's tool and hole.
  if (plan.special == "brush" || plan.special == "key+brush")
    if (!AddTool(b, plan, rng_, l, true)) return false;
  if (plan.special == "reward" && !AddReward(b, rng_, l, rest)) return false;

  // Read back as the game reads it; the rules the game relies on, checked on what it reads.
  std::string text = Write(plan, l, nullptr, b);
  LevelData d;
  std::string error;
  if (!LevelData::Parse(text, d, error)) return false;
  // Repeats the rule of Compatible on the outlines that Parse built, against the holes by their
  // file index.
  for (size_t p = 0; p < d.plate.size(); ++p)
    for (int h : d.plate[p].holes)
      for (size_t q = 0; q < d.plate.size(); ++q)
        if (q != p && d.Covers(d.plate[q], h) && !Has(d.plate[q].holes, h)) return false;

  LevelSolver solver(d);
  SolverAnalysis a = solver.Analyse(plan.maxStates, plan.statesPerChoice, true);
  // The par shown to the player is the fewest moves, so a solution not proven shortest won't do.
  if (!a.solution.solved || !a.solution.shortest) return false;
  const int par = static_cast<int>(a.solution.moves.size());
  // The very first level must take at most 3 moves; all others, daily ones included, at least 3.
  if ((plan.number == 1 && !plan.daily && par > 3) || ((plan.number > 1 || plan.daily) && par < 3)) return false;
  // Solves a copy without tools; if that can be won, the key or brush would teach nothing.
  if (plan.needsTool) {
    LevelData bare = d;
    bare.tools.clear();
    if (LevelSolver(bare).SolveShortest(plan.maxStates).solved) return false;
  }
  GeneratedLevel g;
  g.attempt = attempt;
  // The trial runs get a seed of their own, so the number of draws they make doesn't shift the
  // next layout.
  g.rating = Rate(d, rng_.Next(), plan.maxStates, plan.statesPerChoice);
  if (g.rating.par != par) return false;
  // Written again with par and difficulty, then parsed, so that the data and the text kept
  // together agree.
  g.text = Write(plan, l, &g.rating, b);
  if (!LevelData::Parse(g.text, g.data, error)) return false;
  found_.push_back(std::move(g));
  return true;
}

// Five parts of 0 to 1000 with weights that add up to 1000. With 999 states, par 12, 6 forced
// moves, half the runs won and a quarter stuck, the parts are 499, 500, 400, 500 and 250, giving
// 454, or 45.4 points.
int LevelGenerator::RatingTenths(const LevelRating& r) {
  // Full effort is reached at about a million states, and the par below counts in full from 30
  // moves.
  const int64_t effort = std::min<int64_t>(1000, Log10PerMille(1 + r.states) / 6);
  const int64_t forced = r.par > 0 ? int64_t{r.oneChoice} * 1000 / r.par : 0;
  const int64_t par = std::min<int64_t>(1000, int64_t{r.par} * 1000 / 30);
  const int64_t loss = int64_t{LevelRating::kTapperRuns - r.tapperWins} * 1000 / LevelRating::kTapperRuns;
  const int64_t stuck = int64_t{r.tapperStuck} * 1000 / LevelRating::kTapperRuns;
  return static_cast<int>((300 * effort + 150 * forced + 200 * par + 250 * loss + 100 * stuck) / 1000);
}

// Combines the solver's figures with simulated play. The same level, seed and limits give the same
// rating.
LevelRating LevelGenerator::Rate(const LevelData& d, uint64_t seed, uint64_t maxStates, uint64_t statesPerChoice) {
  LevelRating r;
  LevelSolver solver(d);
  SolverAnalysis a = solver.Analyse(maxStates, statesPerChoice, true);
  r.states = a.solution.statesVisited;
  r.oneChoice = a.oneChoiceMoves;
  r.par = a.solution.solved ? static_cast<int>(a.solution.moves.size()) : 0;
  // The random tapper: any legal move, one every 2.5 s of the countdown.
  LevelRandom rng(seed);
  // 120 seconds allow 48 moves.
  const int budget = std::max(1, static_cast<int>(d.timer) * 2 / 5);
  const int total = static_cast<int>(d.plate.size());
  for (int run = 0; run < LevelRating::kTapperRuns; ++run) {
    LevelSolver::State s = solver.Start();
    int hanging = -1;
    bool won = false, stuck = false;
    for (int move = 0; move < budget; ++move) {
      std::vector<SolverMove> moves = solver.LegalMoves(s);
      // After a move that leaves a plate hanging, the next one must take a screw out of that
      // plate, so other moves are removed.
      if (hanging >= 0) {
        uint64_t mine = 0;
        for (int h : d.plate[static_cast<size_t>(hanging)].holes) mine |= 1ull << h;
        std::erase_if(moves, [&](const SolverMove& m) { return !((mine & s.screws) >> m.from & 1); });
      }
      bool moved = false;
      while (!moves.empty() && !moved) {
        const size_t pick = static_cast<size_t>(rng.Below(static_cast<int>(moves.size())));
        // Applied to a copy, so a refused move leaves the real state alone; that move is struck
        // off and another drawn.
        LevelSolver::State t = s;
        int hang = -1;
        if (solver.Apply(t, moves[pick], &hang)) {
          s = t;
          hanging = hang;
          moved = true;
        } else {
          moves.erase(moves.begin() + static_cast<std::ptrdiff_t>(pick));
        }
      }
      // None of the moves was accepted. A run that merely uses up its budget counts as neither won
      // nor stuck.
      if (!moved) {
        stuck = true;
        break;
      }
      // s.plates has a bit for each plate still up, so the difference is the number that fell.
      if (total - std::popcount(s.plates) >= d.plates) {
        won = true;
        break;
      }
    }
    r.tapperWins += won ? 1 : 0;
    r.tapperStuck += stuck ? 1 : 0;
  }
  r.tenths = RatingTenths(r);
  return r;
}

// Spearman's rank correlation: the ordinary correlation of the ranks, from -1 to 1. A longer list
// is cut to the length of the shorter.
double LevelGenerator::RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  auto ranks = [n](const std::vector<double>& v) {
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
    std::vector<double> r(n);
    for (size_t k = 0; k < n;) {
      size_t e = k;
      while (e + 1 < n && v[order[e + 1]] == v[order[k]]) ++e;
      // Equal values share the mean of their ranks: 10, 20, 20, 30 are ranked 1, 2.5, 2.5, 4.
      for (size_t q = k; q <= e; ++q) r[order[q]] = (static_cast<double>(k) + static_cast<double>(e)) / 2 + 1;
      k = e + 1;
    }
    return r;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  double ma = 0, mb = 0;
  for (size_t k = 0; k < n; ++k) ma += ra[k], mb += rb[k];
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double sab = 0, saa = 0, sbb = 0;
  for (size_t k = 0; k < n; ++k) {
    sab += (ra[k] - ma) * (rb[k] - mb);
    saa += (ra[k] - ma) * (ra[k] - ma);
    sbb += (rb[k] - mb) * (rb[k] - mb);
  }
  // When all values of one list are equal there is no spread to divide by, and the result is 0.
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}
