// A flat shape drawn by the renderer itself instead of loaded from a file: a
// plate from its outline polygon, with holes, a lighter rim and a soft shadow.
// Coordinates are in the shape's own units (world units for plates); the
// rasteriser scales them to the pixel size asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace rt {

struct ShapeHole {
  Vec2 centre;
  float radius = 0.2f;
};

// A faint pattern drawn over a shape's fill, clipped to it: a second cue
// beside colour. `spacing` is the repeat in shape units, `angle` in degrees.
enum class PatternKind { None, Stripes, Dots, Checks, Waves, Grid, Zigzag, Rings, Crosses };
struct ShapePattern {
  PatternKind kind = PatternKind::None;
  float angle = 0;
  float spacing = 28;
  Color ink{0, 0, 0, 0.14f};
};
// "stripes", "dots", "checks", "waves", "grid", "zigzag", "rings", "crosses",
// optionally followed by ":" and an angle ("stripes:45"). False for anything else.
bool ParsePattern(const std::string& text, ShapePattern& out);

struct ShapeArt {
  std::vector<Vec2> outline;      // closed polygon, either winding
  float cornerRadius = 0;         // rounds every corner of the outline
  std::vector<ShapeHole> holes;   // cut out of the fill, rim and shadow
  Color fill{0.86f, 0.86f, 0.86f, 1};  // multiplied by a renderer's tint
  float gradient = 0.06f;         // the fill is this much lighter at the top and darker at the bottom
  Color rim{1, 1, 1, 1};          // inner band along the outline and around holes
  float rimWidth = 0.05f;
  Color shadow{0, 0, 0, 0.25f};   // the shape again, offset and softened, under it
  Vec2 shadowOffset{0.06f, -0.08f};  // y up, like the world
  float shadowSoftness = 0.04f;   // blur radius of the shadow edge
  ShapePattern pattern;           // none by default
  // Two bands just inside the outline (not the holes): `edgeOuter` along the
  // edge, then `edgeInner`; a dark and a light one stand out on any ground.
  Color edgeOuter{0, 0, 0, 0};
  Color edgeInner{0, 0, 0, 0};
  float edgeWidth = 0;            // of each band

  // Bounds of everything drawn (outline, shadow and its softness), y up.
  Rect Bounds() const;
  // Identity of the drawing, used in texture cache keys.
  std::string Key() const;
};

// The arc that rounds the corner at `cur` (between `prev` and `next`) with
// `radius`, limited to half of each edge: from `from` to `to` about `centre`,
// the short way round. False for an edge without length (skip the corner);
// `radius` 0 for a corner without angle (a straight line from -> to).
struct CornerArc {
  Vec2 from, to, centre;
  float radius = 0;
};
bool RoundCorner(Vec2 prev, Vec2 cur, Vec2 next, float radius, CornerArc& arc);

// A ready-made rounded bar (a Strips plate): length along x, centred on the
// origin, with holes at the given x positions.
ShapeArt BarShape(float length, float width, const std::vector<float>& holeX, float holeRadius);

}  // namespace rt
