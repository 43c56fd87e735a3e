#include "LevelData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/data.h"
#include "platform/physics/polygon_split.h"

namespace {

bool ReadPoint(const rt::DataNode& n, rt::Vec2& out) {
  if (!n.IsArray() || n.Size() != 2 || !n.At(0).IsNumber() || !n.At(1).IsNumber()) return false;
  out = {n.At(0).AsFloat(), n.At(1).AsFloat()};
  return std::isfinite(out.x) && std::isfinite(out.y) && std::fabs(out.x) < 1e5f && std::fabs(out.y) < 1e5f;
}

float DistanceToSegment(rt::Vec2 p, rt::Vec2 a, rt::Vec2 b) {
  rt::Vec2 ab = b - a;
  float len2 = ab.LengthSquared();
  float t = len2 > 0 ? std::clamp(rt::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
  return rt::Distance(p, a + ab * t);
}

float DistanceToOutline(const std::vector<rt::Vec2>& poly, rt::Vec2 p) {
  float d = 1e30f;
  for (size_t i = 0; i < poly.size(); ++i) d = std::min(d, DistanceToSegment(p, poly[i], poly[(i + 1) % poly.size()]));
  return d;
}

rt::Vec2 Centroid(const std::vector<rt::Vec2>& poly) {
  double a = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    rt::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    double c = static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    a += c;
    cx += (p.x + q.x) * c;
    cy += (p.y + q.y) * c;
  }
  if (std::fabs(a) < 1e-9) return poly.empty() ? rt::Vec2{} : poly[0];
  return {static_cast<float>(cx / (3 * a)), static_cast<float>(cy / (3 * a))};
}

bool ParseLock(const std::string& s, Lock& out) {
  if (s == "Unlock") out = Lock::Unlock;
  else if (s == "Lock") out = Lock::Lock;
  else if (s == "Reward") out = Lock::Reward;
  else if (s == "Rust") out = Lock::Rust;
  else return false;
  return true;
}

}  // namespace

bool LevelData::Covers(const LevelPlateData& p, rt::Vec2 point, float radius) const {
  return rt::Contains(p.outline, point) || DistanceToOutline(p.outline, point) < radius;
}

bool LevelData::Covers(const LevelPlateData& p, int hole) const {
  return Covers(p, holes[static_cast<size_t>(hole)].at, kHoleTrigger);
}

bool LevelData::Parse(const std::string& text, LevelData& out, std::string& error) {
  rt::DataDocument doc = rt::DataDocument::Parse(text);
  if (!doc.ok()) {
    error = "malformed JSON: " + doc.error();
    return false;
  }
  rt::DataNode root = doc.root();
  if (!root.IsObject()) {
    error = "the file must hold one JSON object";
    return false;
  }
  LevelData d;
  d.timer = root["timer"].AsFloat(120);
  if (!(d.timer > 0) || d.timer > 3600) {
    error = "timer must be between 0 and 3600 seconds";
    return false;
  }
  const std::string set = root["set"].AsString("main");
  if ((root.Has("set") && !root["set"].IsString()) || (set != "main" && set != "check")) {
    error = "set must be main or check";
    return false;
  }
  d.checkSet = set == "check";
  // The generator's figures: optional, but a value that is there must make sense.
  if (root.Has("par")) {
    const double par = root["par"].AsDouble(-1);
    if (!root["par"].IsNumber() || par < 1 || par > 9999 || par != static_cast<int>(par)) {
      error = "par must be a whole number of moves from 1 to 9999";
      return false;
    }
    d.par = static_cast<int>(par);
  }
  if (root.Has("difficulty")) {
    d.difficulty = root["difficulty"].AsDouble(-1);
    if (!root["difficulty"].IsNumber() || !(d.difficulty >= 0) || d.difficulty > 100) {
      error = "difficulty must be a number from 0 to 100";
      return false;
    }
  }
  if (root.Has("hard") && !root["hard"].IsBool()) {
    error = "hard must be true or false";
    return false;
  }
  d.hard = root["hard"].AsBool(false);
  rt::DataNode board = root["board"];
  if (board.Has("size") && !ReadPoint(board["size"], d.boardSize)) {
    error = "board.size must be [width, height]";
    return false;
  }
  if (d.boardSize.x < 100 || d.boardSize.y < 100) {
    error = "board.size is too small";
    return false;
  }
  d.boardRadius = board["radius"].AsFloat(60);

  rt::DataNode holes = root["holes"];
  if (!holes.IsArray() || holes.Size() == 0) {
    error = "holes must be a non-empty list";
    return false;
  }
  for (size_t i = 0; i < holes.Size(); ++i) {
    rt::DataNode h = holes.At(i);
    LevelHoleData hd;
    if (!ReadPoint(h["at"], hd.at)) {
      error = h.path() + ".at must be [x, y]";
      return false;
    }
    if (std::fabs(hd.at.x) > d.boardSize.x / 2 || std::fabs(hd.at.y) > d.boardSize.y / 2) {
      error = h.path() + " lies off the board";
      return false;
    }
    if (!ParseLock(h["lock"].AsString("Unlock"), hd.lock)) {
      error = h.path() + ".lock must be Unlock, Lock, Reward or Rust";
      return false;
    }
    const std::string start = h["start"].AsString("Empty");
    if (start != "Screw" && start != "Empty") {
      error = h.path() + ".start must be Screw or Empty";
      return false;
    }
    hd.start = start == "Screw" ? Starter::Screw : Starter::Empty;
    for (size_t k = 0; k < d.holes.size(); ++k)
      if (rt::Distance(d.holes[k].at, hd.at) < 2 * kHoleRadius) {
        error = h.path() + " overlaps holes[" + std::to_string(k) + "]";
        return false;
      }
    d.holes.push_back(hd);
  }

  rt::DataNode plates = root["plates"];
  if (!plates.IsArray() || plates.Size() == 0) {
    error = "plates must be a non-empty list";
    return false;
  }
  for (size_t i = 0; i < plates.Size(); ++i) {
    rt::DataNode p = plates.At(i);
    LevelPlateData pd;
    pd.layer = p["layer"].AsInt(-1);
    if (pd.layer < 0 || pd.layer > kMaxLayer) {
      error = p.path() + ".layer " + std::to_string(pd.layer) + " is out of range 0.." + std::to_string(kMaxLayer);
      return false;
    }
    rt::DataNode ph = p["holes"];
    if (!ph.IsArray() || ph.Size() < 1) {
      error = p.path() + ".holes must list the board holes the plate's holes sit over";
      return false;
    }
    for (size_t k = 0; k < ph.Size(); ++k) {
      int idx = ph.At(k).AsInt(-1);
      if (!ph.At(k).IsNumber() || idx < 0 || idx >= static_cast<int>(d.holes.size())) {
        error = ph.At(k).path() + ": hole index " + ph.At(k).Dump() + " does not exist";
        return false;
      }
      if (std::count(pd.holes.begin(), pd.holes.end(), idx)) {
        error = ph.At(k).path() + ": hole " + std::to_string(idx) + " listed twice";
        return false;
      }
      pd.holes.push_back(idx);
    }
    if (p.Has("outline")) {
      rt::DataNode o = p["outline"];
      for (size_t k = 0; k < o.Size(); ++k) {
        rt::Vec2 v;
        if (!ReadPoint(o.At(k), v)) {
          error = o.At(k).path() + " must be [x, y]";
          return false;
        }
        pd.outline.push_back(v);
      }
      rt::PolygonSplitResult split = rt::SplitIntoConvex(pd.outline);
      if (!split.error.empty()) {
        error = p.path() + ".outline is not a usable polygon: " + split.error;
        return false;
      }
      if (rt::SignedArea(pd.outline) < 0) std::reverse(pd.outline.begin(), pd.outline.end());
    } else {
      // A bar: a rounded strip through its holes, which must lie on one line.
      pd.bar = true;
      pd.width = p["width"].AsFloat(kBarWidth);
      if (pd.holes.size() < 2) {
        error = p.path() + ": a bar needs at least two holes";
        return false;
      }
      if (pd.width < 2 * kPlateHoleRadius + 10 || pd.width > 400) {
        error = p.path() + ".width is out of range";
        return false;
      }
      // The two holes farthest apart are the ends.
      rt::Vec2 a = d.holes[static_cast<size_t>(pd.holes[0])].at, b = a;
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
      for (int x : pd.holes)
        if (DistanceToSegment(d.holes[static_cast<size_t>(x)].at, a, b) > 1.0f) {
          error = p.path() + ": the holes of a bar must lie on one line";
          return false;
        }
      pd.outline = rt::CapsuleOutline(a, b, pd.width / 2, 8);
    }
    // Every hole of the plate must sit inside it, clear of its edge.
    for (int x : pd.holes) {
      rt::Vec2 at = d.holes[static_cast<size_t>(x)].at;
      if (!rt::Contains(pd.outline, at) || DistanceToOutline(pd.outline, at) < kPlateHoleRadius + 4) {
        error = p.path() + ": hole " + std::to_string(x) + " lies off the plate or on its edge";
        return false;
      }
    }
    pd.centre = Centroid(pd.outline);
    d.plate.push_back(std::move(pd));
  }

  d.plates = root["plates_to_fall"].AsInt(static_cast<int>(d.plate.size()));
  if (d.plates < 1 || d.plates > static_cast<int>(d.plate.size())) {
    error = "plates_to_fall must be between 1 and the number of plates";
    return false;
  }

  rt::DataNode tools = root["tools"];
  if (d.checkSet && tools.Size() > 0) {
    error = "a level of the check set has no tools (keys and brushes free holes of the main set only)";
    return false;
  }
  for (size_t i = 0; i < tools.Size(); ++i) {
    rt::DataNode t = tools.At(i);
    LevelToolData td;
    const std::string kind = t["kind"].AsString();
    if (kind != "Key" && kind != "Brush") {
      error = t.path() + ".kind must be Key or Brush";
      return false;
    }
    td.kind = kind == "Brush" ? 1 : 0;
    if (!ReadPoint(t["at"], td.at)) {
      error = t.path() + ".at must be [x, y]";
      return false;
    }
    td.hole = t["hole"].AsInt(-1);
    if (!t["hole"].IsNumber() || td.hole < 0 || td.hole >= static_cast<int>(d.holes.size())) {
      error = t.path() + ".hole " + t["hole"].Dump() + " does not exist";
      return false;
    }
    d.tools.push_back(td);
  }

  const float below = -d.boardSize.y / 2 - 700;
  d.trigger = {-2500, below - 300, 5000, 300};
  out = std::move(d);
  return true;
}
