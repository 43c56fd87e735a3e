/*
 * Turns the JSON text of a level into a checked LevelData, or into a message that names the faulty
 * node. Parse reads in order of dependence: the board before the holes that must lie on it, the
 * holes before the plates and tools that refer to them by index, the plates before the number that
 * must fall. The small readers above it share one contract: they return false after filling
 * `error`, and Parse stops at that first fault. Covers answers whether a plate's body reaches a
 * hole, a test the level generator uses as well.
 */
#include "LevelData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/data.h"
#include "platform/physics/polygon_split.h"

namespace {

// What the file holds at a node, for a message (long values cut short).
std::string Found(const rt::DataNode& n) {
  // Readers are handed absent nodes too, so a hole without "at" is reported as "must be [x, y],
  // found nothing".
  if (n.IsMissing()) return "nothing";
  std::string s = n.Dump();
  // Keeps 57 characters and adds three dots, so a quoted value takes at most 60.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// Returns false so that a reader can store its message and give up in one statement, `return
// Fail(...)`.
bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// With %g whole limits print without decimals: 1600 gives "1600", where std::to_string on a double
// would give "1600.000000".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Two numbers [x, y].
bool ReadPair(const rt::DataNode& n, double& x, double& y, std::string& error) {
  // The size is tested before At(0) and At(1) are touched; a list of three numbers is refused, not
  // cut short.
  if (!n.IsArray() || n.Size() != 2 || !n.At(0).IsNumber() || !n.At(1).IsNumber())
    return Fail(error, n.path() + " must be [x, y], found " + Found(n));
  x = n.At(0).AsDouble();
  y = n.At(1).AsDouble();
  return true;
}

// A point [x, y] within reach of the level's centre.
bool ReadPoint(const rt::DataNode& n, rt::Vec2& out, std::string& error) {
  double x = 0, y = 0;
  if (!ReadPair(n, x, y, error)) return false;
  // NaN compares false with everything, so the reach test alone would let it through; isfinite is
  // what stops it.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > LevelData::kMaxReach ||
      std::fabs(y) > LevelData::kMaxReach)
    return Fail(error, n.path() + " " + Found(n) + " lies farther than " + Num(LevelData::kMaxReach) +
                           " from the centre");
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

// An optional number field of `parent`: missing gives `fallback`; otherwise a
// number (whole when asked) between lo and hi, or a message quoting the file.
bool ReadNumber(const rt::DataNode& parent, const char* key, double fallback, double lo, double hi, bool whole,
                double& out, std::string& error) {
  // The fallback skips the range check on purpose of its callers: par falls back to -1, "unknown",
  // although a written par must lie in 1..9999.
  if (!parent.Has(key)) {
    out = fallback;
    return true;
  }
  const rt::DataNode n = parent[key];
  if (!n.IsNumber()) return Fail(error, n.path() + " must be a number, found " + Found(n));
  const double v = n.AsDouble();
  if (whole && v != std::floor(v)) return Fail(error, n.path() + " must be a whole number, found " + Found(n));
  // Phrased as "not inside" rather than "below or above", so that a NaN fails it as well.
  if (!(v >= lo && v <= hi))
    return Fail(error, n.path() + " " + Found(n) + " is out of range " + Num(lo) + ".." + Num(hi));
  out = v;
  return true;
}

// An optional text field naming one of `options` (the first is the default).
bool ReadChoice(const rt::DataNode& parent, const char* key, const std::vector<std::string>& options, size_t& out,
                std::string& error) {
  // The result is a position in `options`, and 0 also stands for an absent key. A caller that
  // requires the key, such as the one for a tool's kind, has to test Has first.
  out = 0;
  if (!parent.Has(key)) return true;
  const rt::DataNode n = parent[key];
  // A value that isn't text takes the same path as an unknown name and gets the message listing
  // the options.
  const auto it = n.IsString() ? std::find(options.begin(), options.end(), n.AsString()) : options.end();
  if (it != options.end()) {
    out = static_cast<size_t>(it - options.begin());
    return true;
  }
  std::string list;
  // Joins the options as a sentence would: "Unlock, Lock, Reward or Rust".
  for (size_t i = 0; i < options.size(); ++i)
    list += (i == 0 ? "" : i + 1 == options.size() ? " or " : ", ") + options[i];
  return Fail(error, n.path() + " must be " + list + ", found " + Found(n));
}

// An optional list of at most `most` entries.
bool ReadList(const rt::DataNode& parent, const char* key, size_t most, rt::DataNode& out, std::string& error) {
  // An absent list counts as success, so callers that need entries check the size themselves.
  out = parent[key];
  if (!parent.Has(key)) return true;
  if (!out.IsArray()) return Fail(error, out.path() + " must be a list, found " + Found(out));
  if (out.Size() > most)
    return Fail(error, out.path() + " has " + std::to_string(out.Size()) + " entries, more than the " +
                           std::to_string(most) + " a level may have");
  return true;
}

// An index into the level's holes.
bool ReadHoleIndex(const rt::DataNode& n, size_t holes, int& out, std::string& error) {
  if (!n.IsNumber() || n.AsDouble() != std::floor(n.AsDouble()))
    return Fail(error, n.path() + " must be a whole hole index, found " + Found(n));
  // The range is checked while the value is still a double, because casting one that doesn't fit
  // an int is undefined. With 60 holes, 0 to 59 pass.
  const double v = n.AsDouble();
  if (v < 0 || v >= static_cast<double>(holes)) return Fail(error, n.path() + ": hole index " + Found(n) + " does not exist");
  out = static_cast<int>(v);
  return true;
}

// Projects p on the line through a and b and clamps to the ends: for a = (0,0), b = (10,0), p =
// (15,0), t is 1.5, clamped to 1, and the distance is 5. A segment of no length counts as the
// point a.
float DistanceToSegment(rt::Vec2 p, rt::Vec2 a, rt::Vec2 b) {
  rt::Vec2 ab = b - a;
  float len2 = ab.LengthSquared();
  float t = len2 > 0 ? std::clamp(rt::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
  return rt::Distance(p, a + ab * t);
}

// The modulo closes the outline from its last corner to its first. The distance has no sign, so
// callers pair it with rt::Contains to tell inside from outside.
float DistanceToOutline(const std::vector<rt::Vec2>& poly, rt::Vec2 p) {
  float d = 1e30f;
  for (size_t i = 0; i < poly.size(); ++i) d = std::min(d, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
  return d;
}

// Weights each edge by its cross product c. The sum `a` is twice the signed area, which is why the
// divisor is 3a: a square from (0,0) to (2,2) gives a = 8, cx = 24 and 24 / 24 = 1. The sign
// cancels, so either winding works.
rt::Vec2 Centroid(const std::vector<rt::Vec2>& poly) {
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    rt::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    double c = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    a += c;
    cx += (p.x + q.x) * c;
    cy += (p.y + q.y) * c;
  }
  // An outline with next to no area would divide by about zero; its first corner serves instead.
  if (std::fabs(a) < 1e-9) return poly.empty() ? rt::Vec2{} : poly[0];
  return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

}  // namespace

// A point outside still counts when the edge comes nearer than `radius`; at exactly that distance
// it doesn't.
bool LevelData::Covers(const LevelPlateData& p, rt::Vec2 point, float radius) const {
  return rt::Contains(p.outline, point) || DistanceToOutline(p.outline, point) < radius;
}

// The index isn't checked here; it must name an entry of `holes`.
bool LevelData::Covers(const LevelPlateData& p, int hole) const {
  return Covers(p, holes[static_cast<size_t>(hole)].at, kHoleTrigger);
}

// Everything is gathered in the local `d` and moved to `out` in the last step, so a refused file
// leaves the caller's `out` as it was.
bool LevelData::Parse(const std::string& text, LevelData& out, std::string& error) {
  rt::DataDocument doc = rt::DataDocument::Parse(text);
  if (!doc.ok()) return Fail(error, "malformed JSON: " + doc.error());
  const rt::DataNode root = doc.root();
  if (!root.IsObject()) return Fail(error, "the file must hold one JSON object");
  LevelData d;
  double v = 0;
  if (!ReadNumber(root, "timer", 120, 0, 3600, false, v, error)) return false;
  // ReadNumber's range includes its lower end, so zero seconds has to be refused separately.
  if (!(v > 0)) return Fail(error, "timer " + Found(root["timer"]) + " must be more than 0 seconds");
  d.timer = static_cast<float>(v);
  size_t choice = 0;
  if (!ReadChoice(root, "set", {"main", "check"}, choice, error)) return false;
  d.checkSet = choice == 1;
  // The generator's figures: optional (older files go without), but a value that is there must make sense.
  if (!ReadNumber(root, "par", -1, 1, 9999, true, v, error)) return false;
  d.par = static_cast<int>(v);
  if (!ReadNumber(root, "difficulty", -1, 0, 100, false, v, error)) return false;
  d.difficulty = v;
  if (root.Has("hard") && !root["hard"].IsBool())
    return Fail(error, "hard must be true or false, found " + Found(root["hard"]));
  d.hard = root["hard"].AsBool(false);

  const rt::DataNode board = root["board"];
  if (root.Has("board") && !board.IsObject()) return Fail(error, "board must be an object, found " + Found(board));
  // Without a size the default of 900 by 1100 stays, and the radius and holes are checked against
  // that.
  if (board.Has("size")) {
    const rt::DataNode size = board["size"];
    double w = 0, h = 0;
    if (!ReadPair(size, w, h, error)) return false;
    if (!(w >= 100 && h >= 100 && w <= kMaxBoardSide && h <= kMaxBoardSide))
      return Fail(error, "board.size " + Found(size) + " must lie between 100 and " + Num(kMaxBoardSide) + " a side");
    d.boardSize = {static_cast<float>(w), static_cast<float>(h)};
  }
  // Read after the size because half the shorter side is the limit: a 1000 by 1000 board may have
  // a radius of 500, which makes it round.
  if (!ReadNumber(board, "radius", 60, 0, std::min(d.boardSize.x, d.boardSize.y) / 2, false, v, error)) return false;
  d.boardRadius = static_cast<float>(v);

  rt::DataNode holes;
  if (!ReadList(root, "holes", kMaxHoles, holes, error)) return false;
  if (holes.Size() == 0) return Fail(error, "holes must be a non-empty list");
  for (size_t i = 0; i < holes.Size(); ++i) {
    const rt::DataNode h = holes.At(i);
    if (!h.IsObject()) return Fail(error, h.path() + " must be an object, found " + Found(h));
    LevelHoleData hd;
    if (!ReadPoint(h["at"], hd.at, error)) return false;
    if (std::fabs(hd.at.x) > d.boardSize.x / 2 || std::fabs(hd.at.y) > d.boardSize.y / 2)
      return Fail(error, h.path() + " lies off the board");
    if (!ReadChoice(h, "lock", {"Unlock", "Lock", "Reward", "Rust"}, choice, error)) return false;
    // The position in the list is cast straight to Lock, so the names must stay in the order of
    // the enum's values.
    hd.lock = static_cast<Lock>(choice);
    if (!ReadChoice(h, "start", {"Empty", "Screw"}, choice, error)) return false;
    hd.start = choice == 1 ? Starter::Screw : Starter::Empty;
    // Compares with the holes already accepted, which covers each pair once. Centres must be at
    // least 68 units apart, twice the drawn radius.
    for (size_t k = 0; k < d.holes.size(); ++k)
      if (rt::Distance(d.holes[k].at, hd.at) < 2 * kHoleRadius)
        return Fail(error, h.path() + " overlaps holes[" + std::to_string(k) + "]");
    d.holes.push_back(hd);
  }

  rt::DataNode plates;
  if (!ReadList(root, "plates", kMaxPlates, plates, error)) return false;
  if (plates.Size() == 0) return Fail(error, "plates must be a non-empty list");
  for (size_t i = 0; i < plates.Size(); ++i) {
    const rt::DataNode p = plates.At(i);
    if (!p.IsObject()) return Fail(error, p.path() + " must be an object, found " + Found(p));
    LevelPlateData pd;
    // A layer has no sensible default, so its absence is caught before ReadNumber could fall back
    // to 0.
    if (!p.Has("layer")) return Fail(error, p.path() + ".layer is missing (0.." + std::to_string(kMaxLayer) + ")");
    if (!ReadNumber(p, "layer", 0, 0, kMaxLayer, true, v, error)) return false;
    pd.layer = static_cast<int>(v);
    rt::DataNode ph;
    if (!ReadList(p, "holes", kMaxPlateHoles, ph, error)) return false;
    if (ph.Size() < 1) return Fail(error, p.path() + ".holes must list the board holes the plate's holes sit over");
    for (size_t k = 0; k < ph.Size(); ++k) {
      int idx = -1;
      if (!ReadHoleIndex(ph.At(k), d.holes.size(), idx, error)) return false;
      if (std::count(pd.holes.begin(), pd.holes.end(), idx))
        return Fail(error, ph.At(k).path() + ": hole " + std::to_string(idx) + " listed twice");
      pd.holes.push_back(idx);
    }
    if (p.Has("outline")) {
      rt::DataNode o;
      if (!ReadList(p, "outline", kMaxOutlinePoints, o, error)) return false;
      for (size_t k = 0; k < o.Size(); ++k) {
        rt::Vec2 point;
        if (!ReadPoint(o.At(k), point, error)) return false;
        pd.outline.push_back(point);
      }
      // Run just for its error: the convex pieces are dropped, but an outline that can't be split
      // is refused here.
      rt::PolygonSplitResult split = rt::SplitIntoConvex(pd.outline);
      if (!split.error.empty()) return Fail(error, p.path() + ".outline is not a usable polygon: " + split.error);
      // A negative area means clockwise corners; reversing them gives the counter-clockwise order
      // that LevelPlateData promises.
      if (rt::SignedArea(pd.outline) < 0) std::reverse(pd.outline.begin(), pd.outline.end());
    } else {
      // A bar: a rounded strip through its holes, which must lie on one line.
      pd.bar = true;
      // The smallest width, 70, leaves 35 units on either side of a hole's centre, just above the
      // 34 that the edge check below demands.
      if (!ReadNumber(p, "width", kBarWidth, 2 * kPlateHoleRadius + 10, 400, false, v, error)) return false;
      pd.width = static_cast<float>(v);
      if (pd.holes.size() < 2) return Fail(error, p.path() + ": a bar needs at least two holes");
      // The two holes farthest apart are the ends.
      rt::Vec2 a = d.holes[static_cast<size_t>(pd.holes[0])].at, b = a;
      // Starts below any distance so that the first pair compared already sets a and b.
      float best = -1;
      for (int x : pd.holes)
        for (int y : pd.holes) {
          float dist = rt::Distance(d.holes[static_cast<size_t>(x)].at, d.holes[static_cast<size_t>(y)].at);
          if (dist > best) {
            best = dist;
            a = d.holes[static_cast<size_t>(x)].at;
            b = d.holes[static_cast<size_t>(y)].at;
          }
        }
      // Allows one unit of deviation, so holes placed at whole coordinates on a slant still pass.
      for (int x : pd.holes)
        if (DistanceToSegment(d.holes[static_cast<size_t>(x)].at, a, b) > 1.0f)
          return Fail(error, p.path() + ": the holes of a bar must lie on one line");
      // The generator shapes its plain bars with the same half width and the same 8, so the cover
      // it computes matches the plate built here.
      pd.outline = rt::CapsuleOutline(a, b, pd.width / 2, 8);
    }
    // Every hole of the plate must sit inside it, clear of its edge.
    for (int x : pd.holes) {
      rt::Vec2 at = d.holes[static_cast<size_t>(x)].at;
      if (!rt::Contains(pd.outline, at) || DistanceToOutline(pd.outline, at) < kPlateHoleRadius + 4)
        return Fail(error, p.path() + ": hole " + std::to_string(x) + " lies off the plate or on its edge");
    }
    // Taken after the outline is final, for bars and free shapes alike.
    pd.centre = Centroid(pd.outline);
    d.plate.push_back(std::move(pd));
  }
  // Every plate is drawn into a picture of its own, so their sizes together
  // are what the first frame costs.
  double plateArea = 0;
  // Sums bounding boxes, not true areas, and counts overlaps in full. On a 900 by 1100 board
  // (990,000 square units) the boxes may reach 2,970,000.
  for (const LevelPlateData& pd : d.plate) {
    rt::Vec2 lo = pd.outline.front(), hi = lo;
    for (rt::Vec2 c : pd.outline) lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)}, hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    plateArea += static_cast<double>(hi.x - lo.x) * (hi.y - lo.y);
  }
  const double boardArea = static_cast<double>(d.boardSize.x) * d.boardSize.y;
  if (plateArea > kMaxPlateCover * boardArea)
    return Fail(error, "the plates together span " + Num(static_cast<float>(plateArea / boardArea)) +
                           " times the board's area, more than " + Num(kMaxPlateCover));

  const double count = static_cast<double>(d.plate.size());
  // The very wide range leaves bad counts to the next test, whose message states the number of
  // plates. When absent, all plates must fall.
  if (!ReadNumber(root, "plates_to_fall", count, -1e18, 1e18, true, v, error)) return false;
  if (v < 1 || v > count)
    return Fail(error, "plates_to_fall " + Found(root["plates_to_fall"]) +
                           " must be between 1 and the number of plates (" + std::to_string(d.plate.size()) + ")");
  d.plates = static_cast<int>(v);

  rt::DataNode tools;
  if (!ReadList(root, "tools", kMaxTools, tools, error)) return false;
  if (d.checkSet && tools.Size() > 0)
    return Fail(error, "a level of the check set has no tools (keys and brushes free holes of the main set only)");
  for (size_t i = 0; i < tools.Size(); ++i) {
    const rt::DataNode t = tools.At(i);
    if (!t.IsObject()) return Fail(error, t.path() + " must be an object, found " + Found(t));
    LevelToolData td;
    if (!t.Has("kind")) return Fail(error, t.path() + ".kind must be Key or Brush, found nothing");
    if (!ReadChoice(t, "kind", {"Key", "Brush"}, choice, error)) return false;
    td.kind = static_cast<int>(choice);
    if (!ReadPoint(t["at"], td.at, error)) return false;
    if (!ReadHoleIndex(t["hole"], d.holes.size(), td.hole, error)) return false;
    d.tools.push_back(td);
  }

  // The strip's upper edge lies 700 units under the board: a height of 1100 gives below = -1250,
  // and the strip starts at -1550 with a height of 300.
  const float below = -d.boardSize.y / 2 - 700;
  d.trigger = {-2500, below - 300, 5000, 300};
  out = std::move(d);
  return true;
}
