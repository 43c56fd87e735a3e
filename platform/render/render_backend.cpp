/*
 * Draws textures, rectangles, lines and triangles through an SDL renderer, into a window or a
 * memory surface, and can repaint and show just parts of a frame. Drawing between BeginFrame and
 * EndFrame goes into the texture frame_, which EndFrame copies to the window. The same draw calls
 * made between BeginRehearsal and EndRehearsal leave the frame alone: they hash their arguments
 * into a fingerprint and a list of items with bounds, from which a caller can tell what changed.
 * Both passes share the clip stack and area_, so they cut alike. Open has to succeed before
 * anything else is called.
 */
#include "platform/render/render_backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/camera2d.h"
#include "platform/render/mask_layer.h"
#include "platform/render/render_system.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"

namespace rt {

namespace {

// Clamped before scaling, so a colour outside 0..1 saturates instead of wrapping round: 1.2 gives
// 255, 0.5 gives 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// The smallest whole-pixel rectangle that covers r, so edge pixels covered in part are included.
// With x = 1.2 and w = 2.5 the right edge is 3.7, which gives x = 1 and w = 3. Negative sizes come
// out as 0.
SDL_Rect RoundOut(Rect r) {
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Rectangles that do not meet give a size of 0 rather than a negative one, which is what Empty
// tests for.
Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Written as a negated "greater than" so that a NaN size also counts as empty.
bool Empty(Rect r) { return !(r.w > 0 && r.h > 0); }

Rect Grow(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

Rect Whole(SDL_Rect r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)};
}

// Around dst turned by `angleDeg` about its centre.
Rect Turned(Rect dst, float angleDeg) {
  // DrawTexture draws such small angles at exactly 0, so the bounds are those of the unturned
  // rectangle.
  if (RenderBackend::NearUpright(angleDeg)) return dst;
  // Half extents of the turned box: each side adds its projection on both axes. A 100 x 20 box
  // turned by 90 degrees has c = 0 and s = 1, so hw = 10 and hh = 50.
  const float a = angleDeg * kDegToRad, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  const float hw = (dst.w * c + dst.h * s) * 0.5f, hh = (dst.w * s + dst.h * c) * 0.5f;
  const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
  return {cx - hw, cy - hh, 2 * hw, 2 * hh};
}

// A level or upright line gives a rectangle of zero thickness. Visible and EndItem grow it by
// kBleed before they cut it, so it does not count as empty there.
Rect PointsBounds(const Vec2* p, size_t n) {
  if (n == 0) return {};
  float x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
  for (size_t i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x), y0 = std::min(y0, p[i].y);
    x1 = std::max(x1, p[i].x), y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The OpenGL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"), with an
// OpenGL renderer's context current; empty for others.
std::string OpenGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  // Looked up through SDL at run time, so no OpenGL header is needed here.
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get || !SDL_GL_GetCurrentContext()) return {};
  const unsigned char* name = get(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Looks for a part of the name, because the renderer adds version details around it. An empty name
// matches nothing, so renderers other than OpenGL pass as false.
bool IsProcessorGl(const std::string& name) {
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

// Pixels a primitive may touch beyond its rectangle (filtering, rounding).
constexpr float kBleed = 2;

// Two numbers from a settings array like [1080, 1920].
Vec2 Pair(const Settings& s, const std::string& path, Vec2 fallback) {
  // The fallback is taken as a pair when the node is no array or has fewer than two entries;
  // entries after the second are ignored.
  DataNode n = s.Node(path);
  if (!n.IsArray() || n.Size() < 2) return fallback;
  return {n.At(0).AsFloat(fallback.x), n.At(1).AsFloat(fallback.y)};
}

}  // namespace

// When Init fails, b goes out of scope and the destructor releases whatever was already made. That
// is why Init can return early at any step without cleaning up.
std::unique_ptr<RenderBackend> RenderBackend::Open(const Settings& settings, const DisplayOptions& options,
                                                   std::string* error) {
  std::unique_ptr<RenderBackend> b(new RenderBackend());
  if (!b->Init(settings, options, error)) return nullptr;
  return b;
}

bool RenderBackend::DriverShowsWindows(std::string* error) {
  // With no screen SDL falls back to drivers that draw nowhere; a window
  // there is only wanted when asked for by name (SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A driver named "dummy" is accepted when SDL_VIDEODRIVER is "dummy" and refused when the
  // variable is unset.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    if (error) *error = "no display available (SDL found only its " + driver + " video driver)";
    return false;
  }
  return true;
}

bool RenderBackend::Init(const Settings& settings, const DisplayOptions& options, std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  // Set before the video start, which reads it, and with override priority so that it wins over
  // the SDL_VIDEODRIVER environment variable.
  if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
  // SDL gives a texture its filtering when the texture is created, so this has to come before the
  // first one is made.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (options.headless) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // the choice holds for this start only
  if (started != 0)
    return fail(options.headless ? std::string("cannot start SDL video: ") + SDL_GetError()
                                 : std::string("no display available (") + SDL_GetError() + ")");
  // Set as soon as the subsystem runs, so the destructor balances the start even if a later step
  // fails.
  videoInit_ = true;
  if (!options.headless && !DriverShowsWindows(error)) return false;

  const bool software = options.forceSoftware || settings.Bool("render.software", false);
  if (options.headless) {
    // Width and height are chosen separately: with options.width = 800, no height and no setting,
    // the target is 800 x 960.
    const Vec2 size = Pair(settings, "render.headlessSize", {540, 960});
    const int w = options.width > 0 ? options.width : static_cast<int>(size.x);
    const int h = options.height > 0 ? options.height : static_cast<int>(size.y);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return fail(std::string("cannot make the offscreen target: ") + SDL_GetError());
    // The renderer draws into surface_'s memory, so the surface has to outlive it; the destructor
    // keeps that order.
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return fail(std::string("cannot make the offscreen renderer: ") + SDL_GetError());
  } else {
    if (SDL_GetNumVideoDisplays() < 1) return fail("no display available");
    const Vec2 reference = Pair(settings, "render.referenceSize", {1080, 1920});
    int w = options.width, h = options.height;
    // Both sizes must be given to count; if either is missing, both are worked out here.
    if (w <= 0 || h <= 0) {
      // The reference size scaled down to fit the desktop.
      SDL_Rect usable{0, 0, 1280, 1024};
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
      const float fit = settings.Float("render.windowFit", 0.9f);
      // The tighter side decides, and the window is not made larger than the reference. With a
      // 1080 x 1920 reference, a usable desktop of 1920 x 1200 and a fit of 0.9, the width allows
      // 1.6 and the height 0.5625, so scale is 0.5625.
      float scale = std::min({1.0f, fit * usable.w / reference.x, fit * usable.h / reference.y});
      // Prefer a round fraction (1/2, 1/3 ...) when it is close.
      for (float f : {1.0f, 0.75f, 0.5f, 1.0f / 3, 0.25f})
        if (f <= scale) {
          // Just the largest fraction that fits is considered. From 0.5625 it is 0.5, 0.0625 away,
          // so the window becomes 540 x 960. From 0.4875 it is 1/3, more than 0.12 away, so the
          // scale stays as it is.
          if (scale - f < 0.12f) scale = f;
          break;
        }
      w = std::max(180, static_cast<int>(std::lround(reference.x * scale)));
      h = std::max(320, static_cast<int>(std::lround(reference.y * scale)));
    }
    // The software renderer draws straight into the window's pixels, shown
    // part by part; SDL would otherwise show them through an OpenGL texture
    // (on a machine without a graphics card, one more full-frame copy a
    // frame by the processor).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
    SDL_SetWindowMinimumSize(window_, 180, 320);
    if (!software) {
      Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
      if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
      renderer_ = SDL_CreateRenderer(window_, -1, flags);
      SDL_RendererInfo info;
      // A renderer that cannot draw into textures is turned down, because the frame texture, the
      // composed sliced boxes and the mask layer all need that.
      if (renderer_ && (SDL_GetRendererInfo(renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_TARGETTEXTURE))) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
      if (!renderer_) Log::Write(std::string("render: no accelerated renderer (") + SDL_GetError() + "), using software");
      // OpenGL drawn by the processor (no graphics card) shows every frame
      // whole, several times the cost of the software renderer showing only
      // what changed.
      if (const std::string gl = renderer_ ? OpenGlRenderer() : std::string(); IsProcessorGl(gl)) {
        Log::Write("render: OpenGL draws on the processor here (" + gl + "), using software");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
      }
    }
    // Reached without a renderer in three cases: software was asked for, acceleration was not
    // available, or OpenGL turned out to run on the processor.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return fail(std::string("cannot make a renderer (") + SDL_GetError() + ")");
  }
  SDL_RendererInfo info;
  // EndFrame compares this name with "software" to decide whether it may show parts of the window.
  rendererName_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Gives output_, density_, area_ and frame_ their first values, so it needs the renderer and the
  // window to exist.
  RefreshOutput();

  textures_ = std::make_unique<TextureCache>(renderer_);
  textures_->keepFrames = settings.Int("render.textureKeepFrames", 180);
  // Megabytes to bytes, with negative settings taken as 0. The cast comes before the shift so that
  // a large setting does not overflow an int: 3 becomes 3145728.
  textures_->keepBytes = static_cast<size_t>(std::max(0, settings.Int("render.textureKeepMB", 0))) << 20;
  text_ = std::make_unique<TextRenderer>(*textures_, settings.String("render.font",
                                                                    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"));
  maskLayer_ = std::make_unique<MaskLayer>(renderer_);
  return true;
}

// The order matters. Destroying an SDL renderer also frees its textures, so everything that holds
// textures goes first, and text_ goes before the cache it was given. The surface and the window
// follow the renderer that draws into them. The checks are needed because this also runs after an
// Init that stopped half way.
RenderBackend::~RenderBackend() {
  maskLayer_.reset();
  if (frame_) SDL_DestroyTexture(frame_);
  text_.reset();
  textures_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL lets it go entirely (its desktop-bus link included).
  if (videoInit_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string RenderBackend::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "none";
}

// Reads the output size again and returns whether the size or density changed. A new frame texture
// has undefined pixels, so after a true result the next frame has to be drawn whole.
bool RenderBackend::RefreshOutput() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Vec2 out{static_cast<float>(w), static_cast<float>(h)};
  float density = 1;
  if (window_) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Output pixels per window unit: 2160 pixels across a window 1080 units wide give 2. Without a
    // window the density stays 1.
    if (ww > 0) density = static_cast<float>(w) / static_cast<float>(ww);
  }
  const bool changed = !(out == output_) || density != density_;
  output_ = out;
  density_ = density;
  // The window's pixels no longer hold a complete frame of this size, so EndFrame has to show the
  // next one whole before it can go back to parts.
  if (changed) presentedWhole_ = false;
  if (changed || Empty(area_)) area_ = {0, 0, out.x, out.y};
  // A missing texture is tried again even when nothing changed. With an output of zero size the
  // old texture is kept.
  if ((changed || !frame_) && w > 0 && h > 0) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Copying the frame to the window replaces what is there; its alpha plays no part.
    if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    else Log::Write(std::string("render: drawing without a frame texture (") + SDL_GetError() + "), masks off");
  }
  return changed;
}

// --- rehearsal

namespace {
// The usual FNV-1a starting value. item_ returns to it after each item, so an item's hash does not
// depend on the items before it.
constexpr uint64_t kFnvSeed = 0xcbf29ce484222325ull;
// FNV-1a, 64 bits.
uint64_t Fnv(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}
}  // namespace

// Takes raw bytes, so what is passed should have no padding; the draw methods pass arrays of
// floats and plain structs of floats. The order of the calls counts too.
void RenderBackend::Mix(const void* data, size_t bytes) { item_ = Fnv(item_, data, bytes); }

// Closes the item whose arguments were mixed in. Its bounds are the pixels it may touch: a 20 x 20
// rectangle at (10, 10) is stored as 24 x 24 at (8, 8), then cut to the clip. An item cut down to
// nothing is still listed and still counts in the fingerprint.
void RenderBackend::EndItem(Rect bounds, bool whole) {
  AddRehearsalItem(Intersect(Grow(bounds, kBleed), Whole(RoundOut(currentClip()))), item_, whole);
  item_ = kFnvSeed;
}

// The fingerprint chains the hashes, so swapping two different items changes it. The bounds do not
// enter it; the hash has to reflect the item's place by itself.
void RenderBackend::AddRehearsalItem(Rect bounds, uint64_t hash, bool whole) {
  fingerprint_ = Fnv(fingerprint_, &hash, sizeof hash);
  items_.push_back({bounds, hash, whole});
}

// The same growth and cut as in EndItem, so drawing skips exactly what a rehearsal would record
// with empty bounds.
bool RenderBackend::Visible(Rect bounds) const {
  return !Empty(Intersect(Grow(bounds, kBleed), Whole(RoundOut(currentClip()))));
}

void RenderBackend::MixTexture(const Texture* t) {
  // By the key it was made under: the same key is the same picture.
  const std::string& key = t ? t->key() : std::string();
  Mix(key.data(), key.size());
  // A null texture counts as an empty key of size 0 x 0.
  const int size[2] = {t ? t->width() : 0, t ? t->height() : 0};
  Mix(size, sizeof size);
}

void RenderBackend::BeginRehearsal(Color clear) {
  rehearsing_ = true;
  // The last drawn frame may have left a smaller area here, and the clips would then be cut to it
  // and hashed differently.
  area_ = {0, 0, output_.x, output_.y};
  clips_.clear();
  items_.clear();
  item_ = kFnvSeed;
  // The clear colour and output size start the fingerprint, so a change in either shows even when
  // the draws are the same.
  Mix(&clear, sizeof clear);
  Mix(&output_, sizeof output_);
  fingerprint_ = item_;
  item_ = kFnvSeed;
}

// items_ keeps the recorded items until the next BeginRehearsal.
uint64_t RenderBackend::EndRehearsal() {
  rehearsing_ = false;
  clips_.clear();
  return fingerprint_;
}

// An empty area means the whole output. Any other is rounded out to pixels: x = 10.4 with w = 50
// becomes x = 10 with w = 51, so no edge pixel is left half repainted.
void RenderBackend::BeginFrame(Color clear, Rect area) {
  SDL_SetRenderTarget(renderer_, frame_);
  clips_.clear();
  const Rect whole{0, 0, output_.x, output_.y};
  area_ = Empty(area) ? whole : Intersect(Whole(RoundOut(area)), whole);
  // Painting a part relies on the rest of the last frame still being in frame_. Without that
  // texture the frame is drawn whole.
  const bool partial = frame_ && !(area_ == whole);
  if (!partial) area_ = whole;
  // Comes after the target and area_ are set, because SDL keeps the clip with the target and the
  // clip is derived from the area.
  ApplyClip();
  // The background has to replace the old pixels, so blending is off while it is painted. Alpha is
  // set to 255 whatever the clear colour's own alpha.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  if (partial) {
    const SDL_Rect r = RoundOut(area_);
    // SDL_RenderClear ignores the clip and would wipe the parts meant to stay, so a partial frame
    // fills its rectangle instead.
    SDL_RenderFillRect(renderer_, &r);
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// With a window this returns the picture taken by the last EndFrame that was asked to capture.
// Headless, it reads the frame texture at the time of the call and then puts the render target
// back, so it can be called in the middle of drawing.
Bitmap RenderBackend::ReadPixels() const {
  if (!headless()) return captured_;
  Bitmap img(static_cast<int>(output_.x), static_cast<int>(output_.y));
  if (img.empty()) return img;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, frame_);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
  SDL_SetRenderTarget(renderer_, target);
  return img;
}

void RenderBackend::EndFrame(bool capture) {
  if (headless()) {
    // Nothing to show: the frame stays in its texture for ReadPixels.
    SDL_RenderFlush(renderer_);
    textures_->EndFrame();
    return;
  }
  // Back to the whole output, so that the areas to show are not cut to the part that was
  // repainted.
  area_ = {0, 0, output_.x, output_.y};
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The software renderer draws into the window's own pixels, which stay
  // between frames: only the parts that changed are copied and shown.
  std::vector<SDL_Rect> parts;
  // Parts will do only if the window already shows a complete frame from frame_. A capture takes
  // the long way because it reads the whole target.
  if (frame_ && !capture && presentedWhole_ && rendererName_ == "software")
    for (const Rect& a : presentAreas_) {
      const SDL_Rect r = RoundOut(Intersect(a, area_));
      if (r.w > 0 && r.h > 0) parts.push_back(r);
    }
  const bool partial = !parts.empty();
  // Used up by this frame, so they have to be given again for the next. With none left after
  // cutting, the whole frame is shown.
  presentAreas_.clear();
  if (partial) {
    for (const SDL_Rect& r : parts) SDL_RenderCopy(renderer_, frame_, &r, &r);
    // SDL queues its draws; the copies have to reach the window's pixels before those are shown.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
    textures_->EndFrame();
    return;
  }
  if (frame_) SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  // Read before presenting, since SDL leaves the contents of the back buffer undefined afterwards.
  if (capture) {
    captured_ = Bitmap(static_cast<int>(output_.x), static_cast<int>(output_.y));
    if (!captured_.empty())
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, captured_.rgba.data(), captured_.width * 4);
  }
  SDL_RenderPresent(renderer_);
  presentedWhole_ = frame_ != nullptr;
  textures_->EndFrame();
}

// --- clip

Rect RenderBackend::currentClip() const { return clips_.empty() ? area_ : clips_.back(); }

// A nested clip can only shrink: pushing (50, 50, 100, 100) inside (0, 0, 100, 100) leaves (50,
// 50, 50, 50). During a rehearsal the stack changes but SDL is not told.
void RenderBackend::PushClip(Rect r) {
  clips_.push_back(Intersect(currentClip(), r));
  ApplyClip();
}

// With an empty stack this just sets the area's clip again.
void RenderBackend::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void RenderBackend::ResetClip() {
  clips_.clear();
  ApplyClip();
}

void RenderBackend::ApplyClip() {
  if (rehearsing_) return;  // each draw mixes in the clip it is drawn under
  if (clips_.empty()) {
    const SDL_Rect a = RoundOut(area_);
    const bool whole = a.x <= 0 && a.y <= 0 && a.w >= output_.x && a.h >= output_.y;
    // A null rectangle turns SDL's clipping off when the area covers the whole output.
    SDL_RenderSetClipRect(renderer_, whole ? nullptr : &a);
    return;
  }
  SDL_Rect r = RoundOut(clips_.back());
  if (r.w == 0 || r.h == 0) r = {-1, -1, 1, 1};  // nothing visible (an empty rect would mean "no clip")
  SDL_RenderSetClipRect(renderer_, &r);
}

// --- primitives

bool RenderBackend::NearUpright(float angleDeg) { return std::abs(std::remainder(angleDeg, 360.0f)) < kUprightDegrees; }

void RenderBackend::DrawTexture(const Texture* t, Rect src, Rect dst, Color tint, float angleDeg, bool flipX,
                                bool flipY) {
  if (!t || tint.a <= 0 || dst.w == 0 || dst.h == 0) return;
  if (rehearsing_) {
    const Rect clip = currentClip();
    // Angles that are drawn as upright hash as 0, so a tiny wobble does not count as a change.
    const float upright = NearUpright(angleDeg) ? 0.0f : angleDeg;
    const float v[] = {src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, tint.r, tint.g, tint.b, tint.a,
                       upright, clip.x, clip.y, clip.w, clip.h, flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f};
    MixTexture(t);
    Mix(v, sizeof v);
    // Turned copies are turned whole before they are cut; a scaled upright
    // one is scaled after.
    const float sw = src.w > 0 ? src.w : static_cast<float>(t->width());
    const float sh = src.h > 0 ? src.h : static_cast<float>(t->height());
    const bool scaled = std::abs(sw - dst.w) > 0.01f || std::abs(sh - dst.h) > 0.01f;
    EndItem(Turned(dst, angleDeg), scaled && NearUpright(angleDeg));
    return;
  }
  if (!Visible(Turned(dst, angleDeg))) return;
  // Reached by visible draws of a real frame; a rehearsal has returned by now.
  if (recorder_) recorder_->push_back({t, src, dst, tint, angleDeg, flipX, flipY});
  SDL_Texture* tex = t->sdl();
  const SDL_Color c = ToSdl(tint);
  // SDL stores these in the texture, which other draws share, so they are set again for each draw.
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  const SDL_Rect s{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w), static_cast<int>(src.h)};
  const SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // An opaque upright copy replaces what lies below: copied, not blended.
  const bool copy = t->opaque() && c.a == 255 && NearUpright(angleDeg);
  if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  // A null source takes the whole texture, and a null centre turns about the middle of dst, as
  // Turned assumes.
  SDL_RenderCopyExF(renderer_, tex, src.w > 0 && src.h > 0 ? &s : nullptr, &d, NearUpright(angleDeg) ? 0.0 : angleDeg, nullptr,
                    static_cast<SDL_RendererFlip>(flip));
  // The mode stays with the texture, and later draws that are translucent or turned rely on
  // blending.
  if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

// Cuts the texture by its borders into 3 x 3 pieces: corners keep the border size, edges and
// middle stretch. With `compose` the pieces are put together once in a cached texture, and later
// draws of the same box are a single copy. Larger boxes than 4096, or a texture that cannot be
// made, go piece by piece.
void RenderBackend::DrawTextureSliced(const Texture* t, Insets b, Rect dst, Color tint, float scale, bool compose) {
  if (!t) return;
  const int cw = static_cast<int>(std::lround(dst.w)), ch = static_cast<int>(std::lround(dst.h));
  if (compose && cw > 0 && ch > 0 && cw <= 4096 && ch <= 4096) {
    // The pieces put together once, unblended, at the box's size.
    std::string name = "#sliced:";
    // The cache name holds all that shapes the box, rounded to hundredths: a border of 12 is
    // written as 1200, and a scale of 0.5 as 50000. The tint is left out because it is applied
    // when the box is drawn.
    for (float v : {b.left, b.top, b.right, b.bottom, scale * 1000, static_cast<float>(cw), static_cast<float>(ch)})
      name += std::to_string(std::lround(v * 100)) + ',';
    name += t->key();
    TextureRef whole = textures_->Find(name);
    if (!whole) {
      SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
      if (made) {
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        // This can happen in the middle of a frame or a rehearsal. The pieces have to be really
        // drawn, unclipped, over the whole new texture, so the current state is set aside and put
        // back below.
        const bool rehearsal = rehearsing_;
        const std::vector<Rect> clips = std::move(clips_);
        const Rect area = area_;
        rehearsing_ = false;
        clips_.clear();
        area_ = {0, 0, static_cast<float>(cw), static_cast<float>(ch)};
        SDL_SetRenderTarget(renderer_, made);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // The source's colour and alpha are written as they are. Blended onto transparent black,
        // the colour would be multiplied by alpha here and again when the box is drawn, darkening
        // soft edges.
        SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_NONE);
        std::vector<DrawCall>* recorder = recorder_;
        // The pieces stay out of the recording; the finished box is recorded as one draw.
        recorder_ = nullptr;
        // With compose off the call goes straight to the pieces, so it does not recurse further.
        DrawTextureSliced(t, b, {0, 0, static_cast<float>(cw), static_cast<float>(ch)}, {1, 1, 1, 1}, scale, false);
        recorder_ = recorder;
        SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, was);
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        rehearsing_ = rehearsal;
        clips_ = clips;
        area_ = area;
        // Needs the old target, rehearsal flag and clips back in place, because changing the
        // target changed SDL's clip.
        ApplyClip();
        whole = textures_->Adopt(name, std::make_shared<Texture>(made, cw, ch, name));
      }
    }
    if (whole) {
      // Placed on whole pixels at its own size, so the composed box is not resampled.
      DrawTexture(whole.get(), {}, {std::round(dst.x), std::round(dst.y), static_cast<float>(cw), static_cast<float>(ch)},
                  tint, 0, false, false);
      return;
    }
  }
  const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
  // Borders in the destination, shrunk together if the box is too small for them.
  float l = b.left * scale, r = b.right * scale, top = b.top * scale, bot = b.bottom * scale;
  // Borders of 30 and 30 in a box 40 wide are scaled by 40/60 to 20 each. The middle column then
  // has no width and is skipped below.
  if (l + r > dst.w && l + r > 0) {
    const float k = dst.w / (l + r);
    l *= k, r *= k;
  }
  if (top + bot > dst.h && top + bot > 0) {
    const float k = dst.h / (top + bot);
    top *= k, bot *= k;
  }
  // Source cuts use the borders unscaled, destination cuts the scaled ones. A texture 64 wide with
  // borders of 16 is cut at 0, 16, 48 and 64.
  const float sx[4] = {0, b.left, tw - b.right, tw}, sy[4] = {0, b.top, th - b.bottom, th};
  const float dx[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
  const float dy[4] = {dst.y, dst.y + top, dst.y + dst.h - bot, dst.y + dst.h};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      const Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      DrawTexture(t, s, d, tint, 0, false, false);
    }
}

void RenderBackend::DrawTextureFilled(const Texture* t, Rect dst, Color tint, FillMethod method, FillOrigin origin,
                                      float amount, bool clockwise) {
  if (!t || amount <= 0) return;
  amount = std::min(amount, 1.0f);
  const float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
  if (method == FillMethod::Horizontal) {
    const bool fromRight = origin == FillOrigin::Right;
    // Source and destination are cut by the same share, so the picture is uncovered and not
    // squeezed. At 0.25 from the right, a box 200 wide shows its last 50 pixels, taken from the
    // last quarter of the texture.
    const float w = dst.w * amount, sw = tw * amount;
    DrawTexture(t, {fromRight ? tw - sw : 0, 0, sw, th}, {fromRight ? dst.x + dst.w - w : dst.x, dst.y, w, dst.h},
                tint, 0, false, false);
    return;
  }
  if (method == FillMethod::Vertical) {
    const bool fromTop = origin == FillOrigin::Top;
    const float h = dst.h * amount, sh = th * amount;
    DrawTexture(t, {0, fromTop ? 0 : th - sh, tw, sh}, {dst.x, fromTop ? dst.y : dst.y + dst.h - h, dst.w, h}, tint,
                0, false, false);
    return;
  }
  // A full turn is the plain picture, so the fan below deals with sweeps under 360 degrees.
  if (amount >= 1) {
    DrawTexture(t, {}, dst, tint, 0, false, false);
    return;
  }
  // Radial: a fan about the centre from the origin's direction, swept by
  // amount x 360 degrees (clockwise on screen, y down).
  const Vec2 c{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
  float start = 0;  // screen angle, y down: 0 = right, 90 = down
  switch (origin) {
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Bottom: start = 90; break;
    case FillOrigin::Left: start = 180; break;
    case FillOrigin::Top: start = 270; break;
  }
  const float sweep = (clockwise ? 1.0f : -1.0f) * amount * 360.0f;
  // Where a ray from the centre at screen angle `deg` leaves the rectangle.
  auto edge = [&](float deg) {
    const float a = deg * kDegToRad;
    const float dxr = std::cos(a), dyr = std::sin(a);
    // Distances along the ray to the left or right side and to the top or bottom; the nearer one
    // is where it leaves. In a 100 x 60 box at angle 0, kx is 50 and ky, for a ray parallel to
    // those sides, is 1e9, so k is 50.
    const float kx = std::abs(dxr) > 1e-6f ? (dst.w * 0.5f) / std::abs(dxr) : 1e9f;
    const float ky = std::abs(dyr) > 1e-6f ? (dst.h * 0.5f) / std::abs(dyr) : 1e9f;
    const float k = std::min(kx, ky);
    return Vec2{c.x + dxr * k, c.y + dyr * k};
  };
  const SDL_Color col = ToSdl(tint);
  std::vector<SDL_Vertex> v;
  auto vertex = [&](Vec2 p) {
    // SDL refuses texture coordinates even a rounding error outside 0..1.
    v.push_back({{p.x, p.y}, col,
                 {std::clamp((p.x - dst.x) / dst.w, 0.0f, 1.0f), std::clamp((p.y - dst.y) / dst.h, 0.0f, 1.0f)}});
  };
  vertex(c);
  // Points along the boundary: the start, every corner passed, the end.
  std::vector<float> angles{start};
  // The four corners seen from the centre, in screen degrees; for a square they are 45, 135, 225
  // and 315.
  const float cornerAngles[4] = {std::atan2(dst.h, dst.w) * kRadToDeg, 180 - std::atan2(dst.h, dst.w) * kRadToDeg,
                                 180 + std::atan2(dst.h, dst.w) * kRadToDeg, 360 - std::atan2(dst.h, dst.w) * kRadToDeg};
  std::vector<float> passed;
  // Angles in a sweep can lie between -360 and 630, so each corner is tried one turn earlier and
  // later too. Half a turn clockwise from the top runs from 270 to 450 and passes 315 and 405,
  // which is 45 plus a turn.
  for (int turn = -1; turn <= 1; ++turn)
    for (float ca : cornerAngles) {
      const float a = ca + 360.0f * turn;
      if (sweep > 0 ? (a > start && a < start + sweep) : (a < start && a > start + sweep)) passed.push_back(a);
    }
  std::sort(passed.begin(), passed.end());
  // Corners have to follow the direction of the sweep, or the triangles of the fan would overlap.
  if (sweep < 0) std::reverse(passed.begin(), passed.end());
  angles.insert(angles.end(), passed.begin(), passed.end());
  angles.push_back(start + sweep);
  for (float a : angles) vertex(edge(a));
  std::vector<int> idx;
  // Each triangle joins the centre, vertex 0, with two neighbouring boundary points. The half turn
  // above has a start, two corners and an end, which makes three triangles.
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    // One winding for every triangle, whichever way the sweep goes.
    const int a = static_cast<int>(sweep > 0 ? i + 1 : i), b = static_cast<int>(sweep > 0 ? i : i + 1);
    idx.insert(idx.end(), {0, a, b});
  }
  if (rehearsing_) {
    const Rect clip = currentClip();
    MixTexture(t);
    Mix(&clip, sizeof clip);
    // The vertices carry place, tint and texture coordinates, so method, amount and direction need
    // no mixing of their own.
    Mix(v.data(), v.size() * sizeof(SDL_Vertex));
    EndItem(dst);
    return;
  }
  if (!Visible(dst)) return;
  SDL_Texture* tex = t->sdl();
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void RenderBackend::FillRect(Rect r, Color c) {
  if (c.a <= 0) return;
  if (rehearsing_) {
    const Rect clip = currentClip();
    // The leading 1 marks a filled rectangle; lines start with 2 and triangles with 3, so
    // different shapes with the same numbers hash apart.
    const float v[] = {1, r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a, clip.x, clip.y, clip.w, clip.h};
    Mix(v, sizeof v);
    EndItem(r);
    return;
  }
  if (!Visible(r)) return;
  const SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  const SDL_FRect f{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(renderer_, &f);
}

void RenderBackend::DrawLine(Vec2 a, Vec2 b, Color c) {
  if (rehearsing_) {
    const Rect clip = currentClip();
    const float v[] = {2, a.x, a.y, b.x, b.y, c.r, c.g, c.b, c.a, clip.x, clip.y, clip.w, clip.h};
    Mix(v, sizeof v);
    const Vec2 ends[2] = {a, b};
    EndItem(PointsBounds(ends, 2), true);
    return;
  }
  const SDL_Color s = ToSdl(c);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
  SDL_RenderDrawLineF(renderer_, a.x, a.y, b.x, b.y);
}

// Takes three points in a row as one triangle; fewer than three draw nothing.
void RenderBackend::FillTriangles(const std::vector<Vec2>& points, Color c) {
  if (points.size() < 3 || c.a <= 0) return;
  if (rehearsing_) {
    const Rect clip = currentClip();
    const float v[] = {3, c.r, c.g, c.b, c.a, clip.x, clip.y, clip.w, clip.h};
    Mix(v, sizeof v);
    Mix(points.data(), points.size() * sizeof(Vec2));
    EndItem(PointsBounds(points.data(), points.size()));
    return;
  }
  if (!Visible(PointsBounds(points.data(), points.size()))) return;
  const SDL_Color s = ToSdl(c);
  std::vector<SDL_Vertex> v;
  v.reserve(points.size());
  // Points left over after the last full triangle are dropped: of 7 points, 6 are drawn.
  const size_t n = points.size() - points.size() % 3;
  for (size_t i = 0; i < n; ++i)
    v.push_back({{points[i].x, points[i].y}, s, {0, 0}});
  // Without a texture and an index list, SDL fills with the vertex colours and takes the vertices
  // in order.
  SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

}  // namespace rt
