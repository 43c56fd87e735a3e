/*
 * Exercises the convex splitter by checking what its pieces must satisfy instead of comparing them
 * with stored pieces. Fixed outlines, small vertex budgets and two random generators all feed
 * ExpectTiles, which takes the outline and the split result and tests shape, area and coverage.
 * Bad outlines take a separate table that wants an error and no pieces. ExpectTiles itself leans
 * on SignedArea, IsConvex and Contains, so the helper tests at the end check those against
 * hand-worked shapes; when both groups fail, start with the helpers.
 */
#include "platform/physics/polygon_split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using rt::Vec2;
using Poly = std::vector<Vec2>;

// Projects p onto the line through a and b, then clamps t so that points past an end are measured
// to that end. For p (3, 1), a (0, 0), b (2, 0), t is 6 / 4 = 1.5, clamped to 1, and the distance
// to (2, 0) is about 1.41. A zero-length edge, as duplicate vertices produce, takes t = 0 and
// avoids dividing by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.LengthSquared();
  const float t = len2 > 0 ? std::clamp(rt::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return rt::Distance(p, a + ab * t);
}

float BoundaryDistance(const Poly& poly, Vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < poly.size(); ++i) {
    // The modulo adds the closing edge from the last vertex back to the first.
    best = std::min(best, SegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
  }
  return best;
}

// Checks that the pieces tile the outline: each one a small convex CCW
// polygon built from outline vertices, areas adding up, and sample points
// inside the outline covered exactly once (no overlaps, no holes).
void ExpectTiles(const Poly& outline, const rt::PolygonSplitResult& r, int maxVertices, size_t maxPieces,
                 unsigned seed) {
  // A failed ASSERT leaves only this function, not the test that called it, so looping callers
  // have to check for failures themselves. The outline must not be empty, because its first vertex
  // is read below.
  ASSERT_EQ(r.error, "");
  ASSERT_FALSE(r.pieces.empty());
  EXPECT_LE(r.pieces.size(), maxPieces);

  float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
  for (Vec2 v : outline) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  const float extent = std::max(maxX - minX, maxY - minY);
  // A clockwise outline has a negative signed area, while the pieces must come back
  // counter-clockwise, so only the size is compared.
  const float outlineArea = std::fabs(rt::SignedArea(outline));

  float total = 0;
  for (const Poly& piece : r.pieces) {
    EXPECT_GE(piece.size(), 3u);
    EXPECT_LE(piece.size(), static_cast<size_t>(maxVertices));
    EXPECT_TRUE(rt::IsConvex(piece));
    const float area = rt::SignedArea(piece);
    // Area grows with the square of length, so the sliver limit does too: 4e-6 for an outline 2
    // units across, 0.01 for one of 100.
    EXPECT_GT(area, 1e-6f * extent * extent) << "piece is clockwise or a sliver";
    total += area;
    for (Vec2 v : piece) {
      // Rules out cuts that invent points, such as one ending partway along an edge.
      EXPECT_NE(std::find(outline.begin(), outline.end(), v), outline.end())
          << "piece vertex (" << v.x << ", " << v.y << ") is not an outline vertex";
    }
  }
  // The sum alone would miss an overlap that makes up for a gap of the same size; the sampling
  // below covers that.
  EXPECT_NEAR(total, outlineArea, 1e-4f * outlineArea);

  std::mt19937 rng(seed);
  // The sampling box reaches a tenth of the extent past each side, so some points fall outside the
  // outline and must hit no piece.
  std::uniform_real_distribution<float> ux(minX - 0.1f * extent, maxX + 0.1f * extent);
  std::uniform_real_distribution<float> uy(minY - 0.1f * extent, maxY + 0.1f * extent);
  const float margin = 1e-3f * extent;  // keep clear of edges, where either answer is fine
  int inside = 0;
  for (int i = 0; i < 600; ++i) {
    const Vec2 p{ux(rng), uy(rng)};
    if (BoundaryDistance(outline, p) < margin) continue;
    // Piece edges include the cuts inside the outline, where a point could count for both
    // neighbours or for neither.
    if (std::any_of(r.pieces.begin(), r.pieces.end(),
                    [&](const Poly& piece) { return BoundaryDistance(piece, p) < margin; })) {
      continue;
    }
    const auto hits =
        std::count_if(r.pieces.begin(), r.pieces.end(), [&](const Poly& piece) { return rt::Contains(piece, p); });
    const bool in = rt::Contains(outline, p);
    inside += in;
    // Two hits inside would mean overlapping pieces, none a hole, and a hit outside a piece that
    // spills over the outline.
    EXPECT_EQ(hits, in ? 1 : 0) << "at (" << p.x << ", " << p.y << ")";
  }
  // Without this, a run where every inside sample was skipped would pass without testing coverage.
  EXPECT_GT(inside, 0) << "no sample point landed inside";
}

Poly Reversed(Poly p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// Gives 2 * points vertices in counter-clockwise order, the radius alternating from outer at k =
// 0. Star(5, 2, 0.8) has ten vertices 36 degrees apart, and its five inner ones are the notches
// that force cuts.
Poly Star(int points, float outer, float inner) {
  Poly p;
  for (int k = 0; k < 2 * points; ++k) {
    const float a = rt::kPi * k / points;
    const float r = k % 2 ? inner : outer;
    p.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return p;
}

// A base bar with `teeth` upright teeth, one unit wide with one-unit gaps.
Poly Comb(int teeth) {
  // Five teeth and the four gaps between them make a width of 9.
  const float w = 2.0f * teeth - 1;
  Poly p{{0, 0}, {w, 0}};
  // Going from right to left keeps the outline counter-clockwise after the base edge. The points
  // (w, 1) and (0, 1) lie on the straight outer sides, so every comb also brings collinear
  // vertices.
  for (int t = teeth - 1; t >= 0; --t) {
    const float x = 2.0f * t;
    p.insert(p.end(), {{x + 1, 1}, {x + 1, 3}, {x, 3}, {x, 1}});
  }
  return p;
}

// A bar whose top edge is a saw blade.
Poly ZigZag(int teeth) {
  Poly p{{0, 0}, {2.0f * teeth, 0}};
  // Valleys sit at even x and height 1, peaks at odd x and height 2. For six teeth this adds (12,
  // 1), (11, 2), (10, 1) and so on down to (1, 2); the point after the loop closes the left side.
  for (int t = teeth; t > 0; --t) p.insert(p.end(), {{2.0f * t, 1}, {2.0f * t - 1, 2}});
  p.emplace_back(0, 1);
  return p;
}

// Counter-clockwise, area 3, with its single notch corner at (1, 1).
const Poly kL{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

// maxPieces is an upper bound, so a split into fewer pieces still passes. The name becomes part of
// the test name and must be unique and made of letters, digits or underscores.
struct SplitCase {
  std::string name;
  Poly outline;
  size_t maxPieces;
};

class SplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, PiecesTileTheOutline) {
  const SplitCase& c = GetParam();
  // The splitter is called without a budget while the check allows 8 vertices, so this also holds
  // its default to at most 8.
  ExpectTiles(c.outline, rt::SplitIntoConvex(c.outline), 8, c.maxPieces, 1234);
}

// The bounds follow from the shapes. A convex outline of n vertices holds n - 2 triangles and a
// piece of 8 holds 6, so Circle20 needs 18 / 6 = 3 pieces, and the 18-vertex capsule needs 16 / 6
// rounded up, also 3. Clockwise, duplicated, collinear and shifted versions of the L keep its
// bound of 2: such input must not cost extra pieces.
INSTANTIATE_TEST_SUITE_P(
    Outlines, SplitTable,
    testing::Values(
        SplitCase{"Triangle", {{0, 0}, {3, 0}, {1, 2}}, 1}, SplitCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        SplitCase{"L", kL, 2}, SplitCase{"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 3},
        SplitCase{"Star", Star(5, 2.0f, 0.8f), 5}, SplitCase{"Comb", Comb(5), 6}, SplitCase{"ZigZag", ZigZag(6), 7},
        SplitCase{"Circle20", rt::CircleOutline({1, 2}, 3, 20), 3},
        SplitCase{"Capsule", rt::CapsuleOutline({-2, 1}, {3, 2}, 0.5f, 8), 3}, SplitCase{"ClockwiseL", Reversed(kL), 2},
        SplitCase{"ClockwiseComb", Reversed(Comb(5)), 6},
        SplitCase{"Duplicates", {{0, 0}, {0, 0}, {2, 0}, {2, 1}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, 2},
        SplitCase{"Collinear", {{0, 0}, {1, 0}, {2, 0}, {2, 0.5f}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 1}}, 2},
        SplitCase{"CollinearSquare", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}}, 1},
        SplitCase{"FarFromOrigin", {{1000, 500}, {1002, 500}, {1002, 501}, {1001, 501}, {1001, 502}, {1000, 502}}, 2}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(SplitIntoConvex, ConvexInputComesBackAsOneCleanPiece) {
  // Clockwise, with a closing duplicate and a point on an edge.
  const Poly outline{{0, 0}, {0, 1}, {1, 1}, {1, 0.5f}, {1, 0}, {0, 0}};
  const auto r = rt::SplitIntoConvex(outline);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.pieces.size(), 1u);
  // Six points go in; the closing duplicate and the point on the edge must go, leaving the four
  // corners.
  EXPECT_EQ(r.pieces[0].size(), 4u);
  // The positive sign shows that the clockwise input was turned round.
  EXPECT_FLOAT_EQ(rt::SignedArea(r.pieces[0]), 1.0f);
}

TEST(SplitIntoConvex, SmallVertexBudgetIsRespected) {
  const Poly hexagon = rt::CircleOutline({0, 0}, 1, 6);
  for (int maxVertices : {3, 4, 5}) {
    SCOPED_TRACE(maxVertices);
    // A hexagon splits into 6 - 2 = 4 triangles at budget 3, and larger budgets may not need more
    // than that.
    ExpectTiles(hexagon, rt::SplitIntoConvex(hexagon, maxVertices), maxVertices, 4, 7);
    // The comb has 2 + 5 * 4 = 22 vertices, so at most 20 triangles; 40 is a loose bound, and the
    // tiling checks do the real work here.
    ExpectTiles(Comb(5), rt::SplitIntoConvex(Comb(5), maxVertices), maxVertices, 40, 7);
  }
}

struct BadCase {
  std::string name;
  Poly outline;
  int maxVertices;
};

class BadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BadInput, GivesAnErrorAndNoPieces) {
  const auto r = rt::SplitIntoConvex(GetParam().outline, GetParam().maxVertices);
  // Any non-empty message will do, so the wording can change freely.
  EXPECT_NE(r.error, "");
  EXPECT_TRUE(r.pieces.empty());
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each case defeats a simpler check. TwoDistinct has four points but only two places, the Bowtie's
// two halves cancel to zero area, and the Pentagram turns the same way at every corner though its
// edges cross. CrossingEdges has a net area of 2, so an area test alone would let it through.
// TouchesItself visits (1, 1) twice without the visits being neighbours. BudgetBelowTriangle is a
// good outline with an impossible budget.
INSTANTIATE_TEST_SUITE_P(
    Outlines, BadInput,
    testing::Values(BadCase{"Empty", {}, 8}, BadCase{"TwoPoints", {{0, 0}, {1, 0}}, 8},
                    BadCase{"OnePointThrice", {{1, 1}, {1, 1}, {1, 1}}, 8},
                    BadCase{"TwoDistinct", {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, 8},
                    BadCase{"Collinear", {{0, 0}, {1, 1}, {3, 3}}, 8},
                    BadCase{"BackAndForth", {{0, 0}, {2, 0}, {1, 0}, {3, 0}}, 8},
                    BadCase{"Bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 8},
                    BadCase{
                        "Pentagram", {{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}, 8},
                    BadCase{"TouchesItself", {{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, 8},
                    BadCase{"CrossingEdges", {{0, 0}, {4, 0}, {4, 2}, {1, -1}, {0, 2}}, 8},
                    BadCase{"NaN", {{0, 0}, {1, 0}, {kNaN, 1}}, 8},
                    BadCase{"Infinite", {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {0, 1}}, 8},
                    BadCase{"BudgetBelowTriangle", {{0, 0}, {1, 0}, {0, 1}}, 2}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// Star-shaped polygons (vertices in angle order round a centre, gaps under
// half a turn) are simple by construction; radii, scale, position, winding,
// vertex budget and stray duplicate / on-edge points are all random.
TEST(SplitIntoConvex, RandomStarShapedPolygons) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int iter = 0; iter < 300; ++iter) {
    // A draw of 0.5 gives 4 + 18 = 22 vertices.
    const int n = 4 + static_cast<int>(unit(rng) * 37);
    const float scale = 0.5f + unit(rng) * 50;
    const Vec2 centre{(unit(rng) - 0.5f) * 200, (unit(rng) - 0.5f) * 200};
    Poly outline;
    for (int k = 0; k < n; ++k) {
      // Each vertex stays between 0.1 and 0.9 of its own slot, so angles keep rising and
      // neighbours are at most 1.8 slots apart. With n = 4 that is 162 degrees, still under the
      // half turn.
      const float angle = 2 * rt::kPi * (k + 0.1f + 0.8f * unit(rng)) / n;
      const float radius = scale * (0.15f + 0.85f * unit(rng));
      outline.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * radius);
      if (unit(rng) < 0.05f) outline.push_back(outline.back());
    }
    if (unit(rng) < 0.3f) {
      const size_t i = static_cast<size_t>(unit(rng) * (outline.size() - 1));
      // The factor size - 1 leaves room for the neighbour at i + 1: with 10 points and a draw of
      // 0.95, i is 8 and the midpoint goes between 8 and 9. Rounding can put it a hair off the
      // edge.
      outline.insert(outline.begin() + static_cast<std::ptrdiff_t>(i) + 1, (outline[i] + outline[i + 1]) * 0.5f);
    }
    if (unit(rng) < 0.5f) std::reverse(outline.begin(), outline.end());
    // The remainder keeps the index in range should the float draw round up to 1.
    const int maxVertices = std::array<int, 4>{3, 4, 6, 8}[static_cast<size_t>(unit(rng) * 4) % 4];

    SCOPED_TRACE("iteration " + std::to_string(iter) + ", n " + std::to_string(n) + ", max " +
                 std::to_string(maxVertices));
    // Plain triangulation gives n - 2 pieces, so the outline size is a bound that every budget can
    // meet.
    ExpectTiles(outline, rt::SplitIntoConvex(outline, maxVertices), maxVertices, outline.size(),
                static_cast<unsigned>(iter));
    if (HasFatalFailure() || HasNonfatalFailure()) break;  // one broken polygon is enough to read
  }
}

// Skylines: unit columns of random height on a flat base. Full of straight
// runs, so merged pieces keep meeting vertices that lie on their edges.
TEST(SplitIntoConvex, RandomSkylines) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> height(1, 4), columns(2, 14), budget(3, 8);
  for (int iter = 0; iter < 200; ++iter) {
    const int n = columns(rng);
    Poly outline{{0, 0}, {static_cast<float>(n), 0}};
    // Each column adds its top right and then top left corner, going leftwards. Neighbours of
    // equal height share a corner, which then appears twice, so these outlines hold duplicates as
    // well as collinear points.
    for (int c = n - 1; c >= 0; --c) {
      const float h = static_cast<float>(height(rng));
      outline.insert(outline.end(), {{c + 1.0f, h}, {static_cast<float>(c), h}});
    }
    const int maxVertices = budget(rng);
    SCOPED_TRACE("iteration " + std::to_string(iter) + ", max " + std::to_string(maxVertices));
    ExpectTiles(outline, rt::SplitIntoConvex(outline, maxVertices), maxVertices, outline.size(),
                static_cast<unsigned>(iter));
    if (HasFatalFailure() || HasNonfatalFailure()) break;
  }
}

TEST(PolygonHelpers, AreaConvexityAndContainment) {
  const Poly square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_FLOAT_EQ(rt::SignedArea(square), 1.0f);
  EXPECT_FLOAT_EQ(rt::SignedArea(Reversed(square)), -1.0f);
  EXPECT_FLOAT_EQ(rt::SignedArea(kL), 3.0f);

  EXPECT_TRUE(rt::IsConvex(square));
  // Convexity must not depend on the winding.
  EXPECT_TRUE(rt::IsConvex(Reversed(square)));
  EXPECT_FALSE(rt::IsConvex(kL));
  EXPECT_FALSE(rt::IsConvex({{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}));  // collinear corner
  // Every corner of the pentagram turns the same way, so comparing turn directions is not enough
  // to reject it.
  EXPECT_FALSE(rt::IsConvex({{0, 1}, {0.59f, -0.81f}, {-0.95f, 0.31f}, {0.95f, 0.31f}, {-0.59f, -0.81f}}));
  EXPECT_FALSE(rt::IsConvex({{0, 0}, {1, 0}}));

  // Both windings must give the same answers.
  for (const Poly& l : {kL, Reversed(kL)}) {
    EXPECT_TRUE(rt::Contains(l, {0.5f, 0.5f}));
    EXPECT_TRUE(rt::Contains(l, {0.5f, 1.5f}));
    EXPECT_FALSE(rt::Contains(l, {1.5f, 1.5f}));  // the notch
    EXPECT_FALSE(rt::Contains(l, {-0.5f, 0.5f}));
    EXPECT_FALSE(rt::Contains(l, {0.5f, 2.5f}));
  }
}

TEST(PolygonHelpers, CircleOutline) {
  const Vec2 centre{2, -1};
  const Poly circle = rt::CircleOutline(centre, 1.5f, 12);
  ASSERT_EQ(circle.size(), 12u);
  for (Vec2 v : circle) EXPECT_NEAR(rt::Distance(v, centre), 1.5f, 1e-5f);
  EXPECT_TRUE(rt::IsConvex(circle));
  EXPECT_GT(rt::SignedArea(circle), 0);
  // A segment count too small for a polygon is raised to 3, whereas a zero radius gives no outline
  // at all.
  EXPECT_EQ(rt::CircleOutline(centre, 1, 1).size(), 3u);
  EXPECT_TRUE(rt::CircleOutline(centre, 0, 12).empty());
}

TEST(PolygonHelpers, CapsuleOutline) {
  struct Case {
    Vec2 a, b;
    float radius;
    int segments;
  };
  for (const Case& c : {Case{{0, 0}, {4, 0}, 1, 6}, Case{{1, 1}, {-2, 3}, 0.25f, 3}, Case{{0, 0}, {0, 2}, 0.5f, 1}}) {
    const Poly capsule = rt::CapsuleOutline(c.a, c.b, c.radius, c.segments);
    // Each end has segments + 1 points because both ends of its arc count: 6 segments give 14
    // vertices, 1 gives 4.
    ASSERT_EQ(capsule.size(), 2u * (c.segments + 1));
    for (Vec2 v : capsule) EXPECT_NEAR(SegmentDistance(v, c.a, c.b), c.radius, 1e-5f);
    EXPECT_TRUE(rt::IsConvex(capsule));
    EXPECT_GT(rt::SignedArea(capsule), 0);
  }
  // One segment per end is the bare bar.
  EXPECT_NEAR(rt::SignedArea(rt::CapsuleOutline({0, 0}, {0, 2}, 0.5f, 1)), 2.0f, 1e-5f);
  // No length left: a circle.
  const Poly dot = rt::CapsuleOutline({1, 1}, {1, 1}, 2, 4);
  // With both centres in one place the two arcs share their end points, so 4 segments per half
  // give 8 vertices, not 10.
  ASSERT_EQ(dot.size(), 8u);
  for (Vec2 v : dot) EXPECT_NEAR(rt::Distance(v, {1, 1}), 2, 1e-5f);
  EXPECT_TRUE(rt::CapsuleOutline({0, 0}, {1, 0}, -1, 4).empty());
}

}  // namespace
