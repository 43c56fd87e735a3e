// Vector art to pixels in the browser build, where librsvg and cairo are not
// there. SVG files were rasterised when the build was made (by the desktop's
// own rasteriser, tools/web/raster_art): "svg-sizes.txt" in the assets folder
// lists each file's own size and the sizes made ("<file>@WxH.png" beside it),
// and a size asked for is cut from the nearest larger one. Generated shapes
// (plates) are drawn here on the CPU: an even-odd fill with anti-aliased
// edges, the vertical gradient, the inner rim and the blurred shadow.
//
// Backgrounds and boards a player sees only after choosing another skin stay
// on the site ("remote-art.txt": the folder, then one PNG a line): the first
// ask of one starts its download and draws the nearest size in the package
// (a small stand-in) until it has arrived; then the textures made of that
// file are dropped, so the next frame draws it sharp.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <filesystem>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_cache.h"
#include "platform/render/vector_raster.h"
#include "tools/web/src/page_runtime.h"

extern "C" void sf_wake();

namespace rt {

namespace {

struct SvgEntry {
  Vec2 size;
  std::vector<std::pair<int, int>> made;  // pixel sizes on disk
};

// The list of pre-rasterised files, read once; keys are paths under the assets folder.
const std::map<std::string, SvgEntry>& SvgTable() {
  static const std::map<std::string, SvgEntry> table = [] {
    std::map<std::string, SvgEntry> t;
    std::ifstream in(AssetPath("svg-sizes.txt"));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string file;
      SvgEntry e;
      if (!(row >> file >> e.size.x >> e.size.y)) continue;
      std::string wh;
      while (row >> wh) {
        int w = 0, h = 0;
        if (std::sscanf(wh.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) e.made.emplace_back(w, h);
      }
      t[file] = std::move(e);
    }
    if (t.empty()) Log::Write("render: no pre-rasterised art list (svg-sizes.txt)");
    return t;
  }();
  return table;
}

struct RemoteArt {
  std::string base;                   // the site's folder, "art-<hash>/"
  std::set<std::string> files;        // "art/x.svg@WxH.png"
  std::map<std::string, double> asked;  // download started (or failed) at, ms
};

RemoteArt& Remote() {
  static RemoteArt remote = [] {
    RemoteArt r;
    std::ifstream in(AssetPath("remote-art.txt"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("base ", 0) == 0) r.base = line.substr(5);
      else if (!line.empty()) r.files.insert(line);
    }
    return r;
  }();
  return remote;
}

void Arrived(const char* path) {
  // "/assets/art/bg_candy.svg@1080x1920.png": its SVG's textures are made again.
  std::string name = path;
  const std::string dir = AssetDir() + "/";
  if (name.compare(0, dir.size(), dir) == 0) name = name.substr(dir.size());
  const std::string svg = name.substr(0, name.find('@'));
  Log::Write("render: " + name + " arrived");
  EM_ASM({ window.sfArtArrived = (window.sfArtArrived || 0) + 1; });
  if (rt::Runtime* runtime = PageRuntime())
    if (auto* render = runtime->GetSystem<RenderSystem>()) {
      render->backend().textures().Forget(svg);
      render->backend().textures().Forget(dir + svg);
      render->Invalidate();
    }
  sf_wake();
}

void Missed(const char* path) { Log::Write(std::string("render: could not fetch ") + path + "; drawing its stand-in"); }

// False while `name` ("art/x.svg@WxH.png") is still on the site.
bool Present(const std::string& name) {
  std::error_code ec;
  return !Remote().files.count(name) || std::filesystem::is_regular_file(AssetPath(name), ec);
}

// Present, else starts its download (again, ten seconds after a failure).
bool Here(const std::string& name) {
  if (Present(name)) return true;
  RemoteArt& r = Remote();
  const std::string local = AssetPath(name);
  const double now = emscripten_get_now();
  auto it = r.asked.find(name);
  if (it == r.asked.end() || now - it->second > 10000) {
    r.asked[name] = now;
    emscripten_async_wget((r.base + name).c_str(), local.c_str(), Arrived, Missed);
  }
  return false;
}

// "/assets/art/coin.svg" -> "art/coin.svg".
std::string AssetKey(const std::string& file) {
  const std::string dir = AssetDir() + "/";
  return file.compare(0, dir.size(), dir) == 0 ? file.substr(dir.size()) : file;
}

// Box-filtered resize: each target pixel averages the source area it covers
// (premultiplied, so transparent edges do not darken). Upscaling samples.
Bitmap Resize(const Bitmap& src, int w, int h) {
  if (src.width == w && src.height == h) return src;
  Bitmap out(w, h);
  const double fx = static_cast<double>(src.width) / w, fy = static_cast<double>(src.height) / h;
  for (int y = 0; y < h; ++y) {
    const double y0 = y * fy, y1 = std::max(y0 + 1e-6, (y + 1) * fy);
    for (int x = 0; x < w; ++x) {
      const double x0 = x * fx, x1 = std::max(x0 + 1e-6, (x + 1) * fx);
      double acc[4] = {0, 0, 0, 0}, area = 0;
      for (int sy = static_cast<int>(y0); sy < std::min(src.height, static_cast<int>(std::ceil(y1))); ++sy) {
        const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < std::min(src.width, static_cast<int>(std::ceil(x1))); ++sx) {
          const double wgt = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
          const uint8_t* p = &src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4];
          const double a = p[3] / 255.0;
          for (int k = 0; k < 3; ++k) acc[k] += p[k] * a * wgt;
          acc[3] += a * wgt;
          area += wgt;
        }
      }
      uint8_t* d = out.Pixel(x, y);
      const double a = area > 0 ? acc[3] / area : 0;
      d[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
      for (int k = 0; k < 3; ++k)
        d[k] = acc[3] > 0 ? static_cast<uint8_t>(std::lround(std::clamp(acc[k] / acc[3], 0.0, 255.0))) : 0;
    }
  }
  return out;
}

// --- shapes

using Path = std::vector<Vec2>;  // closed polygon in pixels

// The outline with rounded corners (as the desktop draws it), flattened.
Path RoundedOutline(const std::vector<Vec2>& pts, float radius, float pixelsPerUnit) {
  const size_t n = pts.size();
  if (radius <= 0 || n < 3) return pts;
  Path out;
  for (size_t i = 0; i < n; ++i) {
    CornerArc arc;
    if (!RoundCorner(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], radius, arc)) continue;
    if (arc.radius <= 0) {
      out.push_back(arc.from);
      out.push_back(arc.to);
      continue;
    }
    const Vec2 c = arc.centre;
    const float a1 = std::atan2(arc.from.y - c.y, arc.from.x - c.x), a2 = std::atan2(arc.to.y - c.y, arc.to.x - c.x);
    float sweep = a2 - a1;  // the short way round
    while (sweep > kPi) sweep -= 2 * kPi;
    while (sweep < -kPi) sweep += 2 * kPi;
    const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) * arc.radius * pixelsPerUnit / 2)), 2, 48);
    for (int s = 0; s <= steps; ++s) {
      const float ang = a1 + sweep * static_cast<float>(s) / static_cast<float>(steps);
      out.push_back({c.x + arc.radius * std::cos(ang), c.y + arc.radius * std::sin(ang)});
    }
  }
  return out;
}

Path Circle(Vec2 centre, float radius, float pixelsPerUnit) {
  const int steps = std::clamp(static_cast<int>(std::ceil(2 * kPi * radius * pixelsPerUnit / 2)), 12, 96);
  Path out;
  for (int s = 0; s < steps; ++s) {
    const float ang = 2 * kPi * static_cast<float>(s) / static_cast<float>(steps);
    out.push_back({centre.x + radius * std::cos(ang), centre.y + radius * std::sin(ang)});
  }
  return out;
}

// Even-odd coverage (0..1 per pixel) of closed paths in pixel coordinates,
// shifted by (dx, dy): four sub-rows per pixel, exact coverage along x.
std::vector<float> Coverage(const std::vector<Path>& paths, int w, int h, float dx = 0, float dy = 0) {
  constexpr int kSub = 4;
  std::vector<float> cov(static_cast<size_t>(w) * h, 0.0f);
  std::vector<float> xs;
  for (int y = 0; y < h; ++y) {
    float* row = &cov[static_cast<size_t>(y) * w];
    for (int s = 0; s < kSub; ++s) {
      const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSub - dy;
      xs.clear();
      for (const Path& p : paths)
        for (size_t i = 0, n = p.size(); i < n; ++i) {
          const Vec2 a = p[i], b = p[(i + 1) % n];
          if ((a.y <= sy) == (b.y <= sy)) continue;
          xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x) + dx);
        }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const float x0 = std::clamp(xs[i], 0.0f, static_cast<float>(w)), x1 = std::clamp(xs[i + 1], 0.0f, static_cast<float>(w));
        if (x1 <= x0) continue;
        const int i0 = static_cast<int>(x0), i1 = std::min(w - 1, static_cast<int>(x1));
        if (i0 == i1) {
          row[i0] += (x1 - x0) / kSub;
          continue;
        }
        row[i0] += (static_cast<float>(i0 + 1) - x0) / kSub;
        for (int x = i0 + 1; x < i1; ++x) row[x] += 1.0f / kSub;
        row[i1] += (x1 - static_cast<float>(i1)) / kSub;
      }
    }
  }
  for (float& c : cov) c = std::min(c, 1.0f);
  return cov;
}

// Three box-blur passes each way (close to a Gaussian of the same radius).
void Soften(std::vector<float>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<float> line;
  auto pass = [&](int count, int length, auto at) {
    line.resize(static_cast<size_t>(length));
    for (int c = 0; c < count; ++c) {
      for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = at(c, i);
      float sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += line[static_cast<size_t>(std::clamp(i, 0, length - 1))];
      for (int i = 0; i < length; ++i) {
        at(c, i) = sum / static_cast<float>(2 * radius + 1);
        sum += line[static_cast<size_t>(std::min(i + radius + 1, length - 1))] - line[static_cast<size_t>(std::max(i - radius, 0))];
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(h, w, [&](int y, int x) -> float& { return a[static_cast<size_t>(y) * w + x]; });
    pass(w, h, [&](int x, int y) -> float& { return a[static_cast<size_t>(y) * w + x]; });
  }
}

// Distance from each pixel centre to the nearest edge, for pixels within
// `reach` of one (others keep `reach`).
std::vector<float> EdgeDistance(const std::vector<Path>& paths, int w, int h, float reach) {
  std::vector<float> d(static_cast<size_t>(w) * h, reach);
  for (const Path& p : paths)
    for (size_t i = 0, n = p.size(); i < n; ++i) {
      const Vec2 a = p[i], b = p[(i + 1) % n], ab = b - a;
      const float len2 = std::max(Dot(ab, ab), 1e-12f);
      const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
      const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
      const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
      const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const Vec2 q{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
          const float t = std::clamp(Dot(q - a, ab) / len2, 0.0f, 1.0f);
          const float dist = (q - (a + ab * t)).Length();
          float& slot = d[static_cast<size_t>(y) * w + x];
          slot = std::min(slot, dist);
        }
    }
  return d;
}

// Premultiplied source-over of (r, g, b) at alpha `a` onto `px`.
void Over(float* px, float r, float g, float b, float a) {
  px[0] = r * a + px[0] * (1 - a);
  px[1] = g * a + px[1] * (1 - a);
  px[2] = b * a + px[2] * (1 - a);
  px[3] = a + px[3] * (1 - a);
}

}  // namespace

bool SvgSize(const std::string& file, Vec2& size, std::string* error) {
  const auto& table = SvgTable();
  const auto it = table.find(AssetKey(file));
  if (it == table.end()) {
    if (error) *error = file + " was not rasterised for this build";
    return false;
  }
  size = it->second.size;
  return true;
}

Bitmap RasterizeSvg(const std::string& file, int w, int h, std::string* error) {
  if (w <= 0 || h <= 0) {
    if (error) *error = "bad size";
    return {};
  }
  const auto& table = SvgTable();
  const std::string key = AssetKey(file);
  const auto it = table.find(key);
  if (it == table.end() || it->second.made.empty()) {
    if (error) *error = file + " was not rasterised for this build";
    return {};
  }
  // The smallest size made that covers the one asked for, else the largest;
  // while that one is still on the site, the same choice among the others.
  auto name = [&](std::pair<int, int> m) { return key + "@" + std::to_string(m.first) + "x" + std::to_string(m.second) + ".png"; };
  auto choose = [&](bool hereOnly) {
    std::pair<int, int> pick{0, 0};
    bool covers = false, any = false;
    for (const auto& m : it->second.made) {
      if (hereOnly && !Present(name(m))) continue;
      const bool c = m.first >= w && m.second >= h;
      const long area = static_cast<long>(m.first) * m.second, pickArea = static_cast<long>(pick.first) * pick.second;
      if (!any || (c && (!covers || area < pickArea)) || (!c && !covers && area > pickArea)) pick = m;
      covers = covers || c;
      any = true;
    }
    return pick;
  };
  std::pair<int, int> pick = choose(false);
  if (!Here(name(pick))) pick = choose(true);
  if (pick.first <= 0) {
    if (error) *error = file + " is still on its way";
    return {};
  }
  const std::string png = AssetPath(name(pick));
  Bitmap made = Bitmap::LoadPng(png, error);
  if (made.empty()) return {};
  return Resize(made, w, h);
}

Bitmap RasterizeShape(const ShapeArt& art, int w, int h) {
  const Rect b = art.Bounds();
  if (w <= 0 || h <= 0 || b.w <= 0 || b.h <= 0) return {};
  const float sx = static_cast<float>(w) / b.w, sy = static_cast<float>(h) / b.h;
  const float ppu = std::min(sx, sy);
  // Shape units (y up) to pixels (y down).
  auto toPixels = [&](Path p) {
    for (Vec2& v : p) v = {(v.x - b.x) * sx, (b.y + b.h - v.y) * sy};
    return p;
  };
  std::vector<Path> paths;
  paths.push_back(toPixels(RoundedOutline(art.outline, art.cornerRadius, ppu)));
  for (const ShapeHole& hole : art.holes) paths.push_back(toPixels(Circle(hole.centre, hole.radius, ppu)));
  if (paths.front().size() < 3) return {};

  std::vector<float> px(static_cast<size_t>(w) * h * 4, 0.0f);  // premultiplied RGBA, 0..1
  if (art.shadow.a > 0) {
    std::vector<float> shadow = Coverage(paths, w, h, art.shadowOffset.x * sx, -art.shadowOffset.y * sy);
    Soften(shadow, w, h, static_cast<int>(std::lround(art.shadowSoftness * ppu * 0.5f)));
    for (size_t i = 0; i < shadow.size(); ++i)
      Over(&px[i * 4], art.shadow.r, art.shadow.g, art.shadow.b, art.shadow.a * shadow[i]);
  }
  const std::vector<float> body = Coverage(paths, w, h);
  const float rimPx = art.rimWidth * 0.5f * (sx + sy);
  const bool rim = art.rimWidth > 0 && art.rim.a > 0;
  const std::vector<float> edge = rim ? EdgeDistance(paths, w, h, rimPx + 1) : std::vector<float>{};
  for (int y = 0; y < h; ++y) {
    // 0 at the top of the bounds, 1 at the bottom (the gradient's stops).
    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    const float k = 1 + art.gradient * (1 - 2 * t);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (body[i] <= 0) continue;
      Over(&px[i * 4], std::min(1.0f, art.fill.r * k), std::min(1.0f, art.fill.g * k), std::min(1.0f, art.fill.b * k),
           art.fill.a * body[i]);
      if (rim) {
        const float band = std::clamp(rimPx - edge[i] + 0.5f, 0.0f, 1.0f) * body[i];
        if (band > 0) Over(&px[i * 4], art.rim.r, art.rim.g, art.rim.b, art.rim.a * (1 - 0.65f * t) * band);
      }
    }
  }
  Bitmap img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      uint8_t* d = img.Pixel(x, y);
      d[3] = static_cast<uint8_t>(std::lround(std::clamp(p[3], 0.0f, 1.0f) * 255));
      for (int c = 0; c < 3; ++c)
        d[c] = p[3] > 0 ? static_cast<uint8_t>(std::lround(std::clamp(p[c] / p[3], 0.0f, 1.0f) * 255)) : 0;
    }
  return img;
}

}  // namespace rt
