// Splitting plate outlines into convex pieces for the physics world, plus the
// small polygon helpers that go with it.
//
// The physics engine only takes convex polygons with a handful of vertices, but
// plates come in L, U, comb and other concave shapes. SplitIntoConvex turns any
// simple outline into convex counter-clockwise pieces that tile it exactly.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace rt {

struct PolygonSplitResult {
  std::vector<std::vector<Vec2>> pieces;  // each convex, CCW, 3..maxVertices vertices
  std::string error;                      // empty on success; then pieces is non-empty
};

// Splits a simple polygon (either winding, no self-intersection) into convex
// pieces whose union is exactly the outline. Every piece vertex is one of the
// outline's own vertices. Duplicate points, a repeated first point at the end
// and collinear points are tolerated and cleaned away; "collinear" and
// "duplicate" mean within about 2e-6 of the outline's size. An outline that is
// already convex and small enough comes back as one piece. Bad input (fewer
// than 3 distinct points, zero area, edges that cross or touch, non-finite
// coordinates, maxVertices < 3) sets `error` and returns no pieces.
PolygonSplitResult SplitIntoConvex(const std::vector<Vec2>& outline, int maxVertices = 8);

// Shoelace area: positive for counter-clockwise, negative for clockwise.
float SignedArea(const std::vector<Vec2>& poly);

// True for a strictly convex polygon in either winding: at least 3 vertices,
// every corner turns the same way (no collinear or repeated points) and the
// boundary goes round exactly once.
bool IsConvex(const std::vector<Vec2>& poly);

// Even-odd point-in-polygon test; works for any simple polygon in either
// winding. Points exactly on the boundary may go either way.
bool Contains(const std::vector<Vec2>& poly, Vec2 p);

// Regular polygon with `segments` vertices (at least 3) on the circle, CCW,
// starting at angle 0. Empty for a radius that is not positive.
std::vector<Vec2> CircleOutline(Vec2 centre, float radius, int segments);

// Rounded bar around the segment a-b: two half circles of `segmentsPerEnd`
// segments each (at least 1, which gives a plain rectangle) joined by straight
// sides, CCW. With a == b it is a circle of 2 * segmentsPerEnd segments.
// Empty for a radius that is not positive.
std::vector<Vec2> CapsuleOutline(Vec2 a, Vec2 b, float radius, int segmentsPerEnd);

}  // namespace rt
