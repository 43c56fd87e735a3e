#include "platform/render/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/render/input_events.h"
#include "platform/render/mask_layer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_backend.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture_cache.h"

namespace rt {

namespace {

// Where a sprite lands on the output.
struct Placement {
  Rect dst;         // unrotated rectangle about the centre
  float angle = 0;  // clockwise degrees on screen
  bool mirrored = false;
  Rect bounds;      // around the rotated rectangle
};

// Carries the sprite's two sides through the transform: their lengths become the drawn size, and
// the direction of the first becomes the angle. The y parts are negated because screen y points
// down. The centre follows from the pivot: a pivot of {0.5, 0.5} adds no offset, {0, 0} adds half
// the size.
Placement Place(const Camera2D& cam, const Affine& m, const Sprite& s) {
  const float ppu = cam.pixelsPerUnit();
  const Vec2 ex = m.ApplyVector({s.size.x, 0}), ey = m.ApplyVector({0, s.size.y});
  const Vec2 c = cam.WorldToPixel(m.Apply({(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y}));
  const Vec2 px{ex.x * ppu, -ex.y * ppu}, py{ey.x * ppu, -ey.y * ppu};
  Placement p;
  const float w = px.Length(), h = py.Length();
  p.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  // A side of no length has no direction, so the angle is then 0. A side px of {0, 10} points down
  // the screen and gives 90.
  p.angle = (px.x == 0 && px.y == 0) ? 0 : std::atan2(px.y, px.x) * kRadToDeg;
  // Unmirrored sides point right and up, such as {10, 0} and {0, -10}, with a cross product of
  // -100; a positive one means an axis was flipped. Callers add a vertical flip for it. A
  // horizontal mirror comes out as a turn of 180 degrees plus that flip, which is the same
  // picture.
  p.mirrored = Cross(px, py) > 0;
  // Half the extent of the turned rectangle: a 10 x 4 sprite turned by 90 degrees has sides {0,
  // -10} and {-4, 0}, so hx = 2 and hy = 5.
  const float hx = (std::abs(px.x) + std::abs(py.x)) * 0.5f, hy = (std::abs(px.y) + std::abs(py.y)) * 0.5f;
  p.bounds = {c.x - hx, c.y - hy, 2 * hx, 2 * hy};
  return p;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Texture sizes come in steps of about 9% (1/8 of an octave) above 32 px, so
// a scale tween reuses a handful of rasterisations.
int Bucket(float px) {
  // Small sizes go up to the next whole pixel, at least 1. The 1e-3 keeps float noise just above a
  // whole number from costing an extra pixel.
  if (px <= 32) return std::max(1, static_cast<int>(std::ceil(px - 1e-3f)));
  // For 100 px, log2 * 8 is about 53.15, which rounds up to step 54; 2^(54/8) is about 107.6, so
  // the size is 108. Results stop at 4096.
  const float steps = std::ceil(std::log2(px) * 8 - 1e-3f);
  return std::min(4096, static_cast<int>(std::ceil(std::exp2(steps / 8) - 1e-3f)));
}

Color ParseColour(const std::string& hex, Color fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
  // The parse must have used up the whole string: in "#12G456" it stops at the G, and the fallback
  // is returned.
  return end && *end == '\0' ? Color::FromHex(static_cast<uint32_t>(v)) : fallback;
}

// 0xRRGGBB as the renderer rounds a tint.
uint32_t RgbBytes(Color c) {
  // Clamping first keeps a channel above 1 from spilling into its neighbour's bits when the three
  // are joined.
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Frames of a screen whose art is noted, and textures made ahead per frame.
constexpr int kRecordFrames = 10;
constexpr int kPreparePerFrame = 2;

// The layer decides first and the order only within a layer. The <= is there for mask ranges,
// which include both ends.
struct SortKey {
  int layer, order;
  bool operator<(const SortKey& o) const { return layer != o.layer ? layer < o.layer : order < o.order; }
  bool operator<=(const SortKey& o) const { return !(o < *this); }
};

// Rectangles of the output merged while merging covers little more than
// the parts did, then down to a few.
void MergeAreas(std::vector<Rect>& rects) {
  auto area = [](const Rect& r) { return r.w * r.h; };
  auto unite = [](const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
  };
  constexpr size_t kMostParts = 4;
  constexpr float kSlack = 64 * 64;  // a pass of its own costs about this many pixels
  if (rects.size() > 64) {  // many small changes (moving plates): one rectangle around them
    Rect u = rects[0];
    for (const Rect& r : rects) u = unite(u, r);
    rects.assign(1, u);
    return;
  }
  for (bool merged = true; merged && rects.size() > 1;) {
    merged = false;
    size_t bestA = 0, bestB = 0;
    float bestGrowth = 0;
    bool any = false;
    for (size_t a = 0; a < rects.size(); ++a)
      for (size_t b = a + 1; b < rects.size(); ++b) {
        const float growth = area(unite(rects[a], rects[b])) - area(rects[a]) - area(rects[b]);
        if (!any || growth < bestGrowth) bestA = a, bestB = b, bestGrowth = growth, any = true;
      }
    if (any && (bestGrowth <= kSlack || Overlaps(rects[bestA], rects[bestB]) || rects.size() > kMostParts)) {
      rects[bestA] = unite(rects[bestA], rects[bestB]);
      rects.erase(rects.begin() + static_cast<long>(bestB));
      merged = true;
    }
  }
}

}  // namespace

bool RenderSystem::DamageBetween(const std::vector<RenderBackend::DrawItem>& was,
                                 const std::vector<RenderBackend::DrawItem>& now, std::vector<Rect>& out) {
  // Items drawn the same way in both frames are kept; the rest (gone, new or
  // changed) are damage, where they were and where they are. That holds as
  // long as the kept ones keep their order: every pixel outside the damage
  // then sees the same draws in the same order.
  out.clear();
  std::unordered_map<uint64_t, std::vector<size_t>> byHash;
  byHash.reserve(was.size());
  for (size_t i = 0; i < was.size(); ++i) byHash[was[i].hash].push_back(i);
  std::unordered_map<uint64_t, size_t> taken;
  std::vector<bool> kept(was.size(), false);
  size_t last = 0;
  bool first = true;
  for (const RenderBackend::DrawItem& it : now) {
    auto found = byHash.find(it.hash);
    size_t& next = taken[it.hash];
    if (found == byHash.end() || next >= found->second.size()) {
      if (it.bounds.w > 0 && it.bounds.h > 0) out.push_back(it.bounds);
      continue;
    }
    const size_t j = found->second[next++];
    if (!first && j < last) return false;  // kept draws changed order
    first = false;
    last = j;
    kept[j] = true;
  }
  for (size_t i = 0; i < was.size(); ++i)
    if (!kept[i] && was[i].bounds.w > 0 && was[i].bounds.h > 0) out.push_back(was[i].bounds);
  MergeAreas(out);
  // A kept draw that must be drawn whole and that the damage reaches makes
  // all of its place damage (merged parts never overlap, so it then lies
  // inside one of them).
  std::vector<bool> added(now.size(), false);
  for (bool grew = !out.empty(); grew;) {
    grew = false;
    for (size_t i = 0; i < now.size(); ++i) {
      const RenderBackend::DrawItem& it = now[i];
      if (!it.whole || added[i] || !(it.bounds.w > 0 && it.bounds.h > 0)) continue;
      for (const Rect& r : out)
        if (Overlaps(r, it.bounds)) {
          added[i] = grew = true;
          break;
        }
      if (added[i]) out.push_back(it.bounds);
    }
    if (grew) MergeAreas(out);
  }
  return true;
}

std::unique_ptr<RenderSystem> RenderSystem::Create(const Settings& settings, const DisplayOptions& options,
                                                   std::string* error) {
  std::unique_ptr<RenderBackend> backend = RenderBackend::Open(settings, options, error);
  if (!backend) return nullptr;
  // make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<RenderSystem>(new RenderSystem(settings, std::move(backend)));
}

RenderSystem::RenderSystem(const Settings& settings, std::unique_ptr<RenderBackend> backend)
    : backend_(std::move(backend)) {
  context_ = std::make_unique<RenderContext>(*backend_);
  sortingLayers_ = settings.StringList("render.sortingLayers");
  // "Default" has to be in the list, because DrawWorld uses its index for renderers on unknown
  // layers.
  if (std::find(sortingLayers_.begin(), sortingLayers_.end(), "Default") == sortingLayers_.end())
    sortingLayers_.insert(sortingLayers_.begin(), "Default");
  // emplace keeps the first entry, so a name listed twice has the index of its first place.
  for (size_t i = 0; i < sortingLayers_.size(); ++i) layerIndex_.emplace(sortingLayers_[i], static_cast<int>(i));
  camera_.height = settings.Float("render.camera.height", 19.2f);
  camera_.minWidth = settings.Float("render.camera.minWidth", 0);
  DataNode centre = settings.Node("render.camera.centre");
  if (centre.IsArray() && centre.Size() >= 2) camera_.centre = {centre.At(0).AsFloat(), centre.At(1).AsFloat()};
  clearColor = ParseColour(settings.String("render.clearColor"), clearColor);
  camera_.SetOutput(backend_->outputSize());
  backend_->SetCamera(&camera_);
}

// Left to themselves, members are destroyed in reverse order of declaration, which would end
// camera_ before the backend that was given its address. The overlays go first because their
// callbacks may hold textures, and the context goes before the backend it refers to.
RenderSystem::~RenderSystem() {
  overlays_.clear();
  context_.reset();
  backend_.reset();
}

RenderContext& RenderSystem::context() { return *context_; }
Vec2 RenderSystem::outputSize() const { return backend_->outputSize(); }

void RenderSystem::SetWindowSize(int width, int height) {
  if (SDL_Window* w = backend_->window()) SDL_SetWindowSize(w, width, height);
}
bool RenderSystem::headless() const { return backend_->headless(); }
const std::string& RenderSystem::rendererName() const { return backend_->rendererName(); }
Bitmap RenderSystem::ReadPixels() const { return backend_->ReadPixels(); }

int RenderSystem::SortingLayerIndex(const std::string& name) const {
  auto it = layerIndex_.find(name);
  return it == layerIndex_.end() ? -1 : it->second;
}

void RenderSystem::AddOverlay(const Living* owner, std::function<void(RenderContext&)> draw, int order) {
  overlays_.push_back({RefBase(owner), std::move(draw), order, overlaySeq_++});
}

void RenderSystem::RemoveOverlays(const Living* owner) {
  // The cast only makes the pointer types comparable; the object is not changed.
  Living* target = const_cast<Living*>(owner);
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                 [&](const Overlay& o) { return o.owner.living() == target; }),
                  overlays_.end());
}

void RenderSystem::SetDebugLines(std::function<std::vector<DebugLine>()> supplier) { debugLines_ = std::move(supplier); }

void RenderSystem::OnRender(Runtime& runtime) {
  // Read here, after every system's input step, so the order systems were added in does not matter.
  if (auto* input = runtime.GetSystem<InputQueue>())
    if (input->KeyPressed(Key::F1) || input->KeyPressed(Key::D)) debugView_ = !debugView_;
  backend_->RefreshOutput();
  camera_.SetOutput(backend_->outputSize());
  lastSkipped_ = false;
  if (!drawing_) return;
  TextureCache& cache = backend_->textures();
  // The first frames of each screen note the art it asks for.
  if (runtime.screenName() != screen_) {
    screen_ = runtime.screenName();
    screenArt_[screen_].clear();
    recordFrames_ = kRecordFrames;
    cache.Record(&screenArt_[screen_]);
  } else if (recordFrames_ > 0 && --recordFrames_ == 0) {
    cache.Record(nullptr);
  }
  for (int made = 0; made < kPreparePerFrame && !preparing_.empty();) {
    made += cache.Make(preparing_.back());
    preparing_.pop_back();
  }
  bool partial = false;
  std::vector<Rect> damage;
  if (skipUnchanged_ && !capture_) {  // a frame to be captured is drawn, changed or not
    backend_->BeginRehearsal(clearColor);
    DrawWorld(runtime);
    DrawOverlays();
    DrawDebugLines();
    const uint64_t print = backend_->EndRehearsal();
    if (printValid_ && print == lastPrint_) {
      lastSkipped_ = true;
      backend_->textures().EndFrame();
      return;
    }
    std::vector<RenderBackend::DrawItem> items = backend_->rehearsedItems();
    if (printValid_ && partialRedraw_ && backend_->frameTarget()) {
      partial = DamageBetween(lastItems_, items, damage);
      float drawn = 0;
      for (const Rect& r : damage) drawn += r.w * r.h;
      const Vec2 out = backend_->outputSize();
      if (drawn > 0.6f * out.x * out.y) partial = false;  // nearly all of it: one whole pass is cheaper
    }
    lastItems_ = std::move(items);
    lastPrint_ = print;
    printValid_ = true;
  } else {
    printValid_ = false;  // the next rehearsal has nothing to compare with
  }
  if (partial && !damage.empty()) {
    float drawn = 0;
    for (const Rect& r : damage) {
      stats_ = {};
      backend_->BeginFrame(clearColor, r);
      DrawWorld(runtime);
      DrawOverlays();
      DrawDebugLines();
      drawn += r.w * r.h;
    }
    const Vec2 out = backend_->outputSize();
    lastDrawnShare_ = out.x * out.y > 0 ? drawn / (out.x * out.y) : 0;
    backend_->SetPresentAreas(damage);
  } else {
    stats_ = {};
    backend_->BeginFrame(clearColor);
    DrawWorld(runtime);
    DrawOverlays();
    DrawDebugLines();
    lastDrawnShare_ = 1;
  }
  backend_->EndFrame(capture_);
  ++framesDrawn_;
}

void RenderSystem::PrepareScreen(const std::string& name) {
  auto it = screenArt_.find(name);
  // An unknown screen, or the one now showing, leaves the current queue as it is; otherwise the
  // new list replaces it.
  if (it == screenArt_.end() || name == screen_) return;
  preparing_.assign(it->second.rbegin(), it->second.rend());  // taken from the back: first asked, first made
}

void RenderSystem::DrawWorld(Runtime& runtime) {
  const Rect screen{0, 0, backend_->outputSize().x, backend_->outputSize().y};
  const float ppu = camera_.pixelsPerUnit();
  if (ppu <= 0) return;
  TextureCache& cache = backend_->textures();
  const int lastLayer = static_cast<int>(sortingLayers_.size()) - 1;
  const int defaultLayer = SortingLayerIndex("Default");

  auto layerOf = [&](const std::string& name) {
    const int i = SortingLayerIndex(name);
    if (i >= 0) return i;
    if (unknownLayers_.insert(name).second) Log::Write("render: unknown sorting layer '" + name + "', drawn on Default");
    return defaultLayer;
  };
  // Sprites are rasterised at the whole-pixel size they cover, and an upright
  // sprite is drawn at exactly that size, so the pixels are copied 1:1.
  // Particles, whose size changes every frame, share sizes in steps.
  auto textureFor = [&](const Sprite& s, Placement& p, bool silhouette, bool stepped,
                        uint32_t tint = 0xffffff) -> TextureRef {
    const int w = stepped ? Bucket(p.dst.w) : std::max(1, static_cast<int>(std::lround(p.dst.w)));
    const int h = stepped ? Bucket(p.dst.h) : std::max(1, static_cast<int>(std::lround(p.dst.h)));
    if (!stepped) {
      const float cx = p.dst.x + p.dst.w * 0.5f, cy = p.dst.y + p.dst.h * 0.5f;
      p.dst = {std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), static_cast<float>(w), static_cast<float>(h)};
    }
    if (const ShapeArt* shape = s.shape()) return cache.Shape(*shape, s.sourceKey(), w, h, silhouette, tint);
    return cache.File(s.path(), w, h, 1, silhouette);
  };

  // --- what to draw, in order
  struct Item {
    SortKey key;
    size_t seq;
    SpriteRenderer* sprite = nullptr;
    ParticleEffect* effect = nullptr;
    Placement place;
  };
  std::vector<Item> items;
  size_t seq = 0;
  for (SpriteRenderer* r : runtime.FindComponents<SpriteRenderer>()) {
    ++seq;
    if (!r->isActiveAndEnabled() || r->sprite.empty() || r->color.a <= 0) continue;
    Item it{{layerOf(r->sortingLayerName), r->sortingOrder}, seq, r, nullptr,
            Place(camera_, r->object().localToWorld(), r->sprite)};
    if (!Overlaps(it.place.bounds, screen)) continue;
    items.push_back(std::move(it));
  }
  for (ParticleEffect* e : runtime.FindComponents<ParticleEffect>()) {
    ++seq;
    if (!e->isActiveAndEnabled() || !e->isPlaying() || e->sprite.empty()) continue;
    items.push_back({{layerOf(e->sortingLayerName), e->sortingOrder}, seq, nullptr, e, {}});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key < b.key) return true;
    if (b.key < a.key) return false;
    return a.seq < b.seq;
  });

  struct Mask {
    SortKey back, front;
    Placement place;
    TextureRef silhouette;
    bool upright;  // its texture covers exactly place.bounds
  };
  std::vector<Mask> masks;
  for (SpriteMask* m : runtime.FindComponents<SpriteMask>()) {
    if (!m->isActiveAndEnabled() || m->sprite.empty()) continue;
    Mask mk{{m->backSortingLayerName.empty() ? 0 : layerOf(m->backSortingLayerName), m->backSortingOrder},
            {m->frontSortingLayerName.empty() ? lastLayer : layerOf(m->frontSortingLayerName), m->frontSortingOrder},
            Place(camera_, m->object().localToWorld(), m->sprite), nullptr, false};
    if (!Overlaps(mk.place.bounds, screen)) continue;
    mk.silhouette = textureFor(m->sprite, mk.place, true, false);
    mk.upright = RenderBackend::NearUpright(mk.place.angle);
    if (mk.upright) mk.place.bounds = mk.place.dst;
    masks.push_back(std::move(mk));
  }
  auto masksOn = [&](const Item& it) {
    std::vector<size_t> out;
    if (!it.sprite || it.sprite->maskInteraction != MaskInteraction::VisibleOutsideMask) return out;
    for (size_t i = 0; i < masks.size(); ++i)
      if (masks[i].back <= it.key && it.key <= masks[i].front && Overlaps(masks[i].place.bounds, it.place.bounds))
        out.push_back(i);
    return out;
  };

  // --- drawing
  auto drawSprite = [&](Item& it, Color tint) {
    const SpriteRenderer& r = *it.sprite;
    // A shape (a plate) carries its colour in its pixels: the renderer then
    // copies it without multiplying every pixel, upright or turned.
    uint32_t baked = 0xffffff;
    if (r.sprite.shape() && (tint.r < 1 || tint.g < 1 || tint.b < 1)) {
      baked = RgbBytes(tint);
      tint = {1, 1, 1, tint.a};
    }
    TextureRef t = textureFor(r.sprite, it.place, false, false, baked);
    backend_->DrawTexture(t.get(), {}, it.place.dst, tint, it.place.angle, r.flipX, r.flipY != it.place.mirrored);
    ++stats_.sprites;
  };
  auto drawMask = [&](const Mask& m) {
    backend_->DrawTexture(m.silhouette.get(), {}, m.place.dst, {1, 1, 1, 1}, m.place.angle, false, m.place.mirrored);
  };
  auto drawParticles = [&](const ParticleEffect& e) {
    for (const ParticleEffect::Particle& p : e.particles()) {
      const float s = e.ScaleAt(p);
      const Affine m = Affine::Compose(p.position, p.rotation, {s, s});
      Placement pl = Place(camera_, m, e.sprite);
      if (!Overlaps(pl.bounds, screen)) continue;
      TextureRef t = textureFor(e.sprite, pl, false, true);
      backend_->DrawTexture(t.get(), {}, pl.dst, e.ColorAt(p), pl.angle, false, pl.mirrored);
      ++stats_.sprites;
    }
  };

  MaskLayer& layer = backend_->maskLayer();
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    if (it.effect) {
      drawParticles(*it.effect);
      continue;
    }
    std::vector<size_t> on = masksOn(it);
    if (on.empty()) {
      drawSprite(it, it.sprite->color);
      continue;
    }
    // A run of masked sprites that the same masks cut is drawn once, with the
    // regions under the masks saved before and blended back after.
    size_t j = i + 1;
    Rect run = it.place.bounds;
    while (j < items.size() && items[j].sprite && masksOn(items[j]) == on) {
      const Rect& b = items[j].place.bounds;
      const float x0 = std::min(run.x, b.x), y0 = std::min(run.y, b.y);
      const float x1 = std::max(run.x + run.w, b.x + b.w), y1 = std::max(run.y + run.h, b.y + b.h);
      run = {x0, y0, x1 - x0, y1 - y0};
      ++j;
    }
    SDL_Texture* frame = backend_->rehearsing() ? nullptr : backend_->frameTarget();
    // One region per mask, within the run and the part of the screen drawn;
    // overlapping ones merged.
    const Rect area = backend_->drawArea();
    std::vector<SDL_Rect> regions;
    for (size_t m : on) {
      const Rect& b = masks[m].place.bounds;
      const int x0 = std::max({static_cast<int>(std::floor(area.x)), static_cast<int>(std::floor(b.x)),
                               static_cast<int>(std::floor(run.x))});
      const int y0 = std::max({static_cast<int>(std::floor(area.y)), static_cast<int>(std::floor(b.y)),
                               static_cast<int>(std::floor(run.y))});
      const int x1 = std::min({static_cast<int>(std::ceil(area.x + area.w)), static_cast<int>(std::ceil(b.x + b.w)),
                               static_cast<int>(std::ceil(run.x + run.w))});
      const int y1 = std::min({static_cast<int>(std::ceil(area.y + area.h)), static_cast<int>(std::ceil(b.y + b.h)),
                               static_cast<int>(std::ceil(run.y + run.h))});
      if (x1 > x0 && y1 > y0) regions.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (backend_->rehearsing()) {
      // The run touches its masks' regions as a whole: one item over them
      // that changes with any of its draws.
      const size_t firstItem = backend_->rehearsalItemCount();
      for (size_t m : on) drawMask(masks[m]);  // where the masks cut counts too
      for (size_t k = i; k < j; ++k) drawSprite(items[k], items[k].sprite->color);
      const auto& drawn = backend_->rehearsedItems();
      uint64_t hash = 0x9e3779b97f4a7c15ull;
      for (size_t k = firstItem; k < drawn.size(); ++k) hash = (hash ^ drawn[k].hash) * 0x100000001b3ull;
      for (const SDL_Rect& r : regions)
        backend_->AddRehearsalItem(
            {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)}, hash);
    } else if (frame && layer.Prepare(static_cast<int>(screen.w), static_cast<int>(screen.h))) {
      for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < regions.size() && !merged; ++a)
          for (size_t b = a + 1; b < regions.size() && !merged; ++b) {
            SDL_Rect u;
            if (!SDL_HasIntersection(&regions[a], &regions[b])) continue;
            SDL_UnionRect(&regions[a], &regions[b], &u);
            regions[a] = u;
            regions.erase(regions.begin() + static_cast<long>(b));
            merged = true;
          }
      }
      for (const SDL_Rect& r : regions) {
        const Rect rf{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
        // A region that one upright mask covers whole is written by that mask
        // alone (copied, not blended), which clears it at the same time.
        const Mask* sole = nullptr;
        int count = 0;
        for (size_t m : on)
          if (Overlaps(masks[m].place.bounds, rf)) ++count, sole = &masks[m];
        const bool copy = count == 1 && sole->upright && sole->silhouette;
        layer.BeginRegion(r, !copy);
        if (copy) {
          SDL_SetTextureBlendMode(sole->silhouette->sdl(), SDL_BLENDMODE_NONE);
          drawMask(*sole);
          SDL_SetTextureBlendMode(sole->silhouette->sdl(), SDL_BLENDMODE_BLEND);
        } else {
          for (size_t m : on)
            if (Overlaps(masks[m].place.bounds, rf)) drawMask(masks[m]);
        }
        layer.EndRegion(frame);
      }
      backend_->ApplyClip();
      for (size_t k = i; k < j; ++k) drawSprite(items[k], items[k].sprite->color);
      layer.Restore(frame);
      backend_->ApplyClip();
      ++stats_.maskedGroups;
    } else {
      for (size_t k = i; k < j; ++k) drawSprite(items[k], items[k].sprite->color);
    }
    i = j - 1;
  }
}

void RenderSystem::DrawOverlays() {
  // Overlays whose owner has gone are dropped before the pointers below are taken, since erasing
  // would move the entries.
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const Overlay& o) { return !o.owner.living(); }),
                  overlays_.end());
  std::vector<Overlay*> order;
  for (Overlay& o : overlays_) order.push_back(&o);
  std::stable_sort(order.begin(), order.end(), [](const Overlay* a, const Overlay* b) {
    return a->order != b->order ? a->order < b->order : a->seq < b->seq;
  });
  // Copies: an overlay may add or remove overlays while it draws.
  std::vector<std::pair<RefBase, std::function<void(RenderContext&)>>> run;
  // An overlay added by a callback first runs in the next pass; one removed by a callback still
  // runs in this pass if its owner lives.
  for (Overlay* o : order) run.emplace_back(o->owner, o->draw);
  for (auto& [owner, draw] : run) {
    // An earlier callback in this pass may have ended this owner, so it is checked again just
    // before the call.
    if (!owner.living()) continue;
    draw(*context_);
    backend_->ResetClip();  // a clip left pushed ends with its overlay
    ++stats_.overlays;
  }
}

// Comes last, so the lines lie over the overlays, and they enter the fingerprint like other draws.
// The supplier is not called while the view is off.
void RenderSystem::DrawDebugLines() {
  if (!debugView_ || !debugLines_) return;
  for (const DebugLine& l : debugLines_())
    backend_->DrawLine(camera_.WorldToPixel(l.a), camera_.WorldToPixel(l.b), l.color);
}

}  // namespace rt
