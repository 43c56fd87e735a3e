/*
 * Describes flat shapes as data and does the geometry around them, without making pixels. BarShape
 * fills in a ShapeArt, whose fields Bounds and Key then read without changing them. RoundCorner
 * and ParsePattern stand alone and report unusable input by returning false.
 */
#include "platform/render/shape_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace rt {

Rect ShapeArt::Bounds() const {
  if (outline.empty()) return {};
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (Vec2 p : outline) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  if (shadow.a > 0) {
    const float s = shadowSoftness;
    // The box becomes the union of shape and shadow. With the default x offset 0.06 and softness
    // 0.04 the right edge moves out by 0.1, while the left stays put because the shadow starts
    // 0.02 further in.
    x0 = std::min(x0, x0 + shadowOffset.x - s), y0 = std::min(y0, y0 + shadowOffset.y - s);
    x1 = std::max(x1, x1 + shadowOffset.x + s), y1 = std::max(y1, y1 + shadowOffset.y + s);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool RoundCorner(Vec2 prev, Vec2 cur, Vec2 next, float radius, CornerArc& arc) {
  Vec2 a = prev - cur, b = next - cur;
  const float la = a.Length(), lb = b.Length();
  if (la <= 0 || lb <= 0) return false;
  a = a / la, b = b / lb;
  const float half = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f)) * 0.5f;  // half the corner angle
  // Distance from the corner to the tangent points, limited to half of each edge.
  const float t = std::min({radius / std::tan(half), la * 0.5f, lb * 0.5f});
  arc.from = cur + a * t, arc.to = cur + b * t;
  // Derived again from t, so a radius too large for the edges shrinks with it: at a right angle
  // tan(half) is 1, and a 0.9 edge caps a radius of 1 at 0.45.
  arc.radius = t * std::tan(half);
  // The centre lies along the bisector.
  const Vec2 bis = a + b;
  const float lbis = bis.Length();
  // On a straight corner the two directions cancel out and leave no bisector to place a centre on.
  if (lbis < 1e-6f || arc.radius <= 0) {
    arc.radius = 0;
    return true;
  }
  arc.centre = cur + bis / lbis * (arc.radius / std::sin(half));
  return true;
}

std::string ShapeArt::Key() const {
  // Exact floats in hex: equal drawings give equal keys.
  std::string k = "shape:";
  char buf[64];
  auto add = [&](float v) {
    std::snprintf(buf, sizeof buf, "%a,", static_cast<double>(v));
    k += buf;
  };
  for (Vec2 p : outline) add(p.x), add(p.y);
  k += "|";
  add(cornerRadius);
  for (const ShapeHole& h : holes) add(h.centre.x), add(h.centre.y), add(h.radius);
  k += "|";
  for (const Color& c : {fill, rim, shadow}) add(c.r), add(c.g), add(c.b), add(c.a);
  add(gradient), add(rimWidth), add(shadowOffset.x), add(shadowOffset.y), add(shadowSoftness);
  // Pattern and edge fields join the key only when in use, so leftover values in them don't make
  // equal drawings differ.
  if (pattern.kind != PatternKind::None) {
    k += "|p" + std::to_string(static_cast<int>(pattern.kind)) + ",";
    add(pattern.angle), add(pattern.spacing);
    add(pattern.ink.r), add(pattern.ink.g), add(pattern.ink.b), add(pattern.ink.a);
  }
  if (edgeWidth > 0) {
    k += "|e";
    for (const Color& c : {edgeOuter, edgeInner}) add(c.r), add(c.g), add(c.b), add(c.a);
    add(edgeWidth);
  }
  return k;
}

bool ParsePattern(const std::string& text, ShapePattern& out) {
  static const char* const kNames[] = {"stripes", "dots", "checks", "waves", "grid", "zigzag", "rings", "crosses"};
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  float angle = 0;
  if (colon != std::string::npos) {
    const std::string rest = text.substr(colon + 1);
    char* end = nullptr;
    angle = std::strtof(rest.c_str(), &end);
    if (rest.empty() || *end != 0 || !std::isfinite(angle)) return false;
  }
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) {
      // kNames must keep the order of PatternKind, where None takes 0: "dots" has index 1 and
      // becomes 2. Spacing and ink keep the caller's values, and a false return leaves `out`
      // untouched.
      out.kind = static_cast<PatternKind>(i + 1);
      out.angle = angle;
      return true;
    }
  return false;
}

ShapeArt BarShape(float length, float width, const std::vector<float>& holeX, float holeRadius) {
  ShapeArt art;
  const float hx = length * 0.5f, hy = width * 0.5f;
  art.outline = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  // Half the width makes the short ends semicircles on a bar at least as long as wide.
  art.cornerRadius = hy;
  for (float x : holeX) art.holes.push_back({{x, 0}, holeRadius});
  return art;
}

}  // namespace rt
