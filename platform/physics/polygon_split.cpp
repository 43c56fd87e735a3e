#include "platform/physics/polygon_split.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace rt {
namespace {

// All predicates run in double on the float input, which keeps the
// orientation tests exact or very nearly so for game-sized coordinates.
struct P {
  double x, y;
};

P ToP(Vec2 v) { return {v.x, v.y}; }

// > 0 when c lies to the left of a->b.
double Orient(const P& a, const P& b, const P& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

double DistSq(const P& a, const P& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// c adds nothing to the boundary p-c-n: it lies within tol of the line p-n
// (a straight run, or a zero-width spike when n doubles back towards p).
bool IsRedundant(const P& p, const P& c, const P& n, double tol) {
  const double len2 = DistSq(p, n);
  if (len2 <= tol * tol) return true;
  const double twiceArea = Orient(p, n, c);
  return twiceArea * twiceArea <= tol * tol * len2;
}

// A corner of a merged piece is acceptable when it turns left or runs
// straight on (within tol); it must not double back.
bool CornerOk(const P& p, const P& c, const P& n, double tol) {
  if (Orient(p, c, n) > 0) return true;
  const bool forward = (c.x - p.x) * (n.x - c.x) + (c.y - p.y) * (n.y - c.y) > 0;
  return forward && IsRedundant(p, c, n, tol);
}

double TwiceSignedArea(const std::vector<P>& pts) {
  double sum = 0;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    sum += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
  }
  return sum;
}

// Removes consecutive points (cyclically) closer than tol.
void DropDuplicates(std::vector<P>& pts, double tol) {
  bool changed = true;
  while (changed && pts.size() >= 2) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 2;) {
      const size_t prev = (i + pts.size() - 1) % pts.size();
      if (DistSq(pts[prev], pts[i]) <= tol * tol) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
}

// Removes duplicates and points that add nothing until none are left. May
// leave fewer than 3 points for a degenerate outline.
void DropRedundant(std::vector<P>& pts, double tol) {
  bool changed = true;
  while (changed && pts.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3;) {
      const size_t n = pts.size();
      const P& prev = pts[(i + n - 1) % n];
      const P& next = pts[(i + 1) % n];
      if (DistSq(prev, pts[i]) <= tol * tol || IsRedundant(prev, pts[i], next, tol)) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
}

// Same for a piece given as indices; never goes below a triangle.
std::vector<int> StripRedundant(std::vector<int> idx, const std::vector<P>& pts, double tol) {
  bool changed = true;
  while (changed && idx.size() > 3) {
    changed = false;
    for (size_t i = 0; i < idx.size() && idx.size() > 3;) {
      const size_t n = idx.size();
      if (IsRedundant(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]], tol)) {
        idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else {
        ++i;
      }
    }
  }
  return idx;
}

bool OnSegment(const P& a, const P& b, const P& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Closed test: touching counts.
bool SegmentsMeet(const P& a, const P& b, const P& c, const P& d) {
  const double d1 = Orient(a, b, c), d2 = Orient(a, b, d);
  const double d3 = Orient(c, d, a), d4 = Orient(c, d, b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  return (d1 == 0 && OnSegment(a, b, c)) || (d2 == 0 && OnSegment(a, b, d)) || (d3 == 0 && OnSegment(c, d, a)) ||
         (d4 == 0 && OnSegment(c, d, b));
}

double PointSegmentDistSq(const P& p, const P& a, const P& b) {
  const double len2 = DistSq(a, b);
  double t = len2 > 0 ? ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return DistSq(p, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
}

// Non-adjacent edges that cross, touch or come within tol of each other: the
// outline pinches itself, and nothing sensible can be built from it.
bool SelfIntersects(const std::vector<P>& pts, double tol) {
  const size_t n = pts.size();
  const double tol2 = tol * tol;
  for (size_t i = 0; i < n; ++i) {
    const P& a = pts[i];
    const P& b = pts[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      const P& c = pts[j];
      const P& d = pts[(j + 1) % n];
      if (SegmentsMeet(a, b, c, d) || PointSegmentDistSq(a, c, d) <= tol2 || PointSegmentDistSq(b, c, d) <= tol2 ||
          PointSegmentDistSq(c, a, b) <= tol2 || PointSegmentDistSq(d, a, b) <= tol2) {
        return true;
      }
    }
  }
  return false;
}

// q inside triangle abc (CCW), on its boundary, or within about `slack` of it.
bool InTriangle(const P& q, const P& a, const P& b, const P& c, double slack) {
  return Orient(a, b, q) >= -slack * std::sqrt(DistSq(a, b)) && Orient(b, c, q) >= -slack * std::sqrt(DistSq(b, c)) &&
         Orient(c, a, q) >= -slack * std::sqrt(DistSq(c, a));
}

using Tri = std::array<int, 3>;

// Ear clipping of a simple CCW polygon. Picks the best-shaped ear each round
// so the pieces stay chunky. Every round removes one vertex, so the loop is
// bounded by the vertex count; it gives up (false) if no ear can be found,
// which only numerically hopeless input can cause.
bool Triangulate(const std::vector<P>& pts, double tol, std::vector<Tri>& tris) {
  std::vector<int> ring(pts.size());
  std::iota(ring.begin(), ring.end(), 0);
  std::vector<std::pair<double, size_t>> candidates;

  while (ring.size() > 3) {
    const size_t m = ring.size();
    auto at = [&](size_t k) -> const P& { return pts[ring[k % m]]; };

    // Clipping can leave a vertex on a straight run; it has no area to give.
    bool dropped = false;
    for (size_t k = 0; k < m; ++k) {
      if (IsRedundant(at(k + m - 1), at(k), at(k + 1), tol)) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        dropped = true;
        break;
      }
    }
    if (dropped) continue;

    candidates.clear();
    for (size_t k = 0; k < m; ++k) {
      const P& a = at(k + m - 1);
      const P& b = at(k);
      const P& c = at(k + 1);
      const double twiceArea = Orient(a, b, c);
      if (twiceArea <= 0) continue;
      // 1 for an equilateral triangle, towards 0 for slivers.
      const double quality = 2 * std::sqrt(3.0) * twiceArea / (DistSq(a, b) + DistSq(b, c) + DistSq(c, a));
      candidates.emplace_back(quality, k);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& l, const auto& r) { return l.first > r.first; });

    // An ear's triangle holds no other vertex. Vertices within tol of it count
    // as inside too: a diagonal that grazes a vertex would pinch what is left.
    // Only if that finds nothing is the exact test tried.
    bool clipped = false;
    for (const double slack : {tol, 0.0}) {
      for (const auto& cand : candidates) {
        const size_t k = cand.second;
        const P& a = at(k + m - 1);
        const P& b = at(k);
        const P& c = at(k + 1);
        bool ear = true;
        for (size_t j = 0; j < m && ear; ++j) {
          if (j == k || j == (k + m - 1) % m || j == (k + 1) % m) continue;
          if (InTriangle(at(j), a, b, c, slack)) ear = false;
        }
        if (!ear) continue;
        tris.push_back({ring[(k + m - 1) % m], ring[k], ring[(k + 1) % m]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
        clipped = true;
        break;
      }
      if (clipped) break;
    }
    if (!clipped) return false;
  }

  if (ring.size() == 3 && Orient(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 0 &&
      !IsRedundant(pts[ring[0]], pts[ring[1]], pts[ring[2]], tol) &&
      !IsRedundant(pts[ring[1]], pts[ring[2]], pts[ring[0]], tol) &&
      !IsRedundant(pts[ring[2]], pts[ring[0]], pts[ring[1]], tol)) {
    tris.push_back({ring[0], ring[1], ring[2]});
  }
  return !tris.empty();
}

// Joins piece p (which has the edge a->b) and piece q (which has b->a) across
// that shared edge. Both CCW; the result is CCW and starts at b.
std::vector<int> MergeAcross(const std::vector<int>& p, const std::vector<int>& q, int a, int b) {
  const size_t np = p.size(), nq = q.size();
  size_t ia = 0, ib = 0;
  while (!(p[ia] == a && p[(ia + 1) % np] == b)) ++ia;
  while (!(q[ib] == b && q[(ib + 1) % nq] == a)) ++ib;
  std::vector<int> merged;
  merged.reserve(np + nq - 2);
  for (size_t k = 1; k <= np; ++k) merged.push_back(p[(ia + k) % np]);  // b .. a
  for (size_t k = 2; k < nq; ++k) merged.push_back(q[(ib + k) % nq]);   // after a .. before b
  return merged;
}

// Splits a convex CCW polygon into fans of at most maxVertices vertices,
// spreading the triangles evenly over the pieces.
void FanSplit(const std::vector<int>& poly, int maxVertices, std::vector<std::vector<int>>& out) {
  const size_t n = poly.size();
  if (n <= static_cast<size_t>(maxVertices)) {
    out.push_back(poly);
    return;
  }
  const size_t triangles = n - 2;
  const size_t perPiece = static_cast<size_t>(maxVertices) - 2;
  const size_t count = (triangles + perPiece - 1) / perPiece;
  size_t start = 0;
  for (size_t g = 0; g < count; ++g) {
    const size_t end = triangles * (g + 1) / count;  // fan triangles [start, end)
    std::vector<int> piece{poly[0]};
    for (size_t k = start + 1; k <= end + 1; ++k) piece.push_back(poly[k]);
    out.push_back(std::move(piece));
    start = end;
  }
}

// Hertel-Mehlhorn: drop inner diagonals, longest first, while the two pieces
// on either side still form a convex polygon within the vertex budget.
std::vector<std::vector<int>> MergeTriangles(const std::vector<P>& pts, const std::vector<Tri>& tris, int maxVertices,
                                             double tol) {
  const int64_t n = static_cast<int64_t>(pts.size());
  auto key = [n](int a, int b) { return static_cast<int64_t>(a) * n + b; };

  std::vector<std::vector<int>> pieces;
  std::vector<bool> alive;
  std::unordered_map<int64_t, size_t> owner;  // directed edge -> piece
  for (const Tri& t : tris) {
    for (int k = 0; k < 3; ++k) owner[key(t[k], t[(k + 1) % 3])] = pieces.size();
    pieces.emplace_back(t.begin(), t.end());
    alive.push_back(true);
  }

  std::vector<std::pair<int, int>> diagonals;
  for (const Tri& t : tris) {
    for (int k = 0; k < 3; ++k) {
      const int a = t[k], b = t[(k + 1) % 3];
      if (a < b && owner.count(key(b, a))) diagonals.emplace_back(a, b);
    }
  }
  std::sort(diagonals.begin(), diagonals.end(), [&](const auto& l, const auto& r) {
    return DistSq(pts[l.first], pts[l.second]) > DistSq(pts[r.first], pts[r.second]);
  });

  for (const auto& [a, b] : diagonals) {
    const auto itP = owner.find(key(a, b));
    const auto itQ = owner.find(key(b, a));
    if (itP == owner.end() || itQ == owner.end()) continue;
    const size_t ip = itP->second, iq = itQ->second;
    if (ip == iq) continue;
    std::vector<int> merged = MergeAcross(pieces[ip], pieces[iq], a, b);

    // Only the corners at b (front) and a (where p ends) are new.
    const size_t m = merged.size(), posA = pieces[ip].size() - 1;
    auto cornerOk = [&](size_t k) {
      return CornerOk(pts[merged[(k + m - 1) % m]], pts[merged[k]], pts[merged[(k + 1) % m]], tol);
    };
    if (!cornerOk(0) || !cornerOk(posA)) continue;
    if (StripRedundant(merged, pts, tol).size() > static_cast<size_t>(maxVertices)) continue;

    owner.erase(itP);
    owner.erase(key(b, a));
    for (size_t k = 0; k < m; ++k) owner[key(merged[k], merged[(k + 1) % m])] = ip;
    pieces[ip] = std::move(merged);
    pieces[iq].clear();
    alive[iq] = false;
  }

  std::vector<std::vector<int>> out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (alive[i]) FanSplit(StripRedundant(pieces[i], pts, tol), maxVertices, out);
  }
  return out;
}

std::vector<Vec2> ToVec2(const std::vector<int>& idx, const std::vector<P>& pts) {
  std::vector<Vec2> out;
  out.reserve(idx.size());
  for (int i : idx) out.emplace_back(static_cast<float>(pts[i].x), static_cast<float>(pts[i].y));
  return out;
}

}  // namespace

float SignedArea(const std::vector<Vec2>& poly) {
  if (poly.size() < 3) return 0;
  std::vector<P> pts;
  pts.reserve(poly.size());
  for (Vec2 v : poly) pts.push_back(ToP(v));
  return static_cast<float>(0.5 * TwiceSignedArea(pts));
}

bool IsConvex(const std::vector<Vec2>& poly) {
  const size_t n = poly.size();
  if (n < 3) return false;
  int sign = 0;
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    const P a = ToP(poly[(i + n - 1) % n]), b = ToP(poly[i]), c = ToP(poly[(i + 1) % n]);
    const double cross = Orient(a, b, c);
    if (cross == 0) return false;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
    const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
    turning += std::atan2(cross, dot);
  }
  // All turns agree, so the total is a whole number of turns; a star that
  // winds twice has the same corner signs as a convex polygon.
  constexpr double kTwoPi = 6.283185307179586;
  return std::fabs(std::fabs(turning) - kTwoPi) < 1.0;
}

bool Contains(const std::vector<Vec2>& poly, Vec2 p) {
  bool inside = false;
  const size_t n = poly.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const P a = ToP(poly[i]), b = ToP(poly[j]);
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

PolygonSplitResult SplitIntoConvex(const std::vector<Vec2>& outline, int maxVertices) {
  PolygonSplitResult result;
  if (maxVertices < 3) {
    result.error = "maxVertices must be at least 3";
    return result;
  }
  for (Vec2 v : outline) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      result.error = "outline has a non-finite coordinate";
      return result;
    }
  }
  if (outline.size() < 3) {
    result.error = "outline has fewer than 3 distinct points";
    return result;
  }

  std::vector<P> pts;
  pts.reserve(outline.size());
  double minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY, maxAbs = 0;
  for (Vec2 v : outline) {
    pts.push_back(ToP(v));
    minX = std::min<double>(minX, v.x);
    maxX = std::max<double>(maxX, v.x);
    minY = std::min<double>(minY, v.y);
    maxY = std::max<double>(maxY, v.y);
    maxAbs = std::max({maxAbs, std::fabs(double{v.x}), std::fabs(double{v.y})});
  }
  const double extent = std::max(maxX - minX, maxY - minY);
  // Relative to the outline's size, and never below what float can resolve
  // at these coordinates.
  const double tol = std::max(2e-6 * extent, 5e-7 * maxAbs);

  DropDuplicates(pts, tol);
  if (pts.size() < 3 || extent == 0) {
    result.error = "outline has fewer than 3 distinct points";
    return result;
  }
  DropRedundant(pts, tol);
  if (pts.size() < 3) {
    result.error = "outline has zero area";
    return result;
  }
  if (SelfIntersects(pts, tol)) {
    result.error = "outline intersects itself";
    return result;
  }
  const double twiceArea = TwiceSignedArea(pts);
  if (std::fabs(twiceArea) <= 2 * tol * extent) {
    result.error = "outline has zero area";
    return result;
  }
  if (twiceArea < 0) std::reverse(pts.begin(), pts.end());

  std::vector<int> all(pts.size());
  std::iota(all.begin(), all.end(), 0);
  std::vector<std::vector<int>> pieces;
  if (IsConvex(ToVec2(all, pts))) {
    FanSplit(all, maxVertices, pieces);
  } else {
    std::vector<Tri> tris;
    if (!Triangulate(pts, tol, tris)) {
      result.error = "outline could not be triangulated";
      return result;
    }
    pieces = MergeTriangles(pts, tris, maxVertices, tol);
  }
  result.pieces.reserve(pieces.size());
  for (const auto& piece : pieces) result.pieces.push_back(ToVec2(piece, pts));
  return result;
}

std::vector<Vec2> CircleOutline(Vec2 centre, float radius, int segments) {
  std::vector<Vec2> out;
  if (!(radius > 0)) return out;
  segments = std::max(segments, 3);
  out.reserve(static_cast<size_t>(segments));
  for (int k = 0; k < segments; ++k) {
    const double angle = 2 * 3.141592653589793 * k / segments;
    out.emplace_back(static_cast<float>(centre.x + radius * std::cos(angle)),
                     static_cast<float>(centre.y + radius * std::sin(angle)));
  }
  return out;
}

std::vector<Vec2> CapsuleOutline(Vec2 a, Vec2 b, float radius, int segmentsPerEnd) {
  if (!(radius > 0)) return {};
  segmentsPerEnd = std::max(segmentsPerEnd, 1);
  const double dx = double{b.x} - a.x, dy = double{b.y} - a.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len <= 1e-6 * radius) return CircleOutline(a, radius, 2 * segmentsPerEnd);

  const double ux = dx / len, uy = dy / len;  // along the bar
  const double nx = -uy, ny = ux;             // to its left
  std::vector<Vec2> out;
  out.reserve(2 * static_cast<size_t>(segmentsPerEnd + 1));
  auto arc = [&](Vec2 c, double startAngle) {
    for (int k = 0; k <= segmentsPerEnd; ++k) {
      const double t = startAngle + 3.141592653589793 * k / segmentsPerEnd;
      const double ox = ux * std::cos(t) + nx * std::sin(t), oy = uy * std::cos(t) + ny * std::sin(t);
      out.emplace_back(static_cast<float>(c.x + radius * ox), static_cast<float>(c.y + radius * oy));
    }
  };
  arc(b, -0.5 * 3.141592653589793);  // right side of b round to its left side
  arc(a, 0.5 * 3.141592653589793);   // left side of a round to its right side
  return out;
}

}  // namespace rt
