// The drawing system: each frame (OnRender) it draws the world's sprite
// renderers, particle effects and masks through the camera, sorted by sorting
// layer (the order of settings "render.sortingLayers") then order in layer,
// then the overlays the interface layer registered, then the debug lines, and
// presents the frame.
//
// Made with Create(): a window, or with `headless` an offscreen target of the
// given size that draws exactly the same way (tests, --headless, bench).
//
// Settings ("render." ...): sortingLayers (names, back to front; "Default" is
// added first when missing, and a renderer on an unknown layer is drawn on
// it), camera.height / camera.minWidth / camera.centre (world units),
// clearColor ("#RRGGBB"), referenceSize and windowFit (the first window),
// headlessSize, software, font, textureKeepFrames, textureKeepMB (art kept
// rasterised across screens within that many megabytes).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/render/camera2d.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_context.h"
#include "platform/render/texture_cache.h"

namespace rt {

class Settings;
class RenderBackend;

struct DisplayOptions {
  bool headless = false;
  // Headless: the target size (0: settings "render.headlessSize").
  // Window: the first window size in points (0: the reference size fitted to the desktop).
  int width = 0, height = 0;
  std::string title = "Screwfall";
  bool vsync = true;
  bool forceSoftware = false;  // skip the accelerated renderer
};

// A line in world units, for debug views (physics shapes, joints).
struct DebugLine {
  Vec2 a, b;
  Color color{0, 1, 0, 1};
};

class RenderSystem : public System {
 public:
  // Opens the window (or the headless target). Null, with `error` set, when
  // there is no display or no renderer can be made.
  static std::unique_ptr<RenderSystem> Create(const Settings& settings, const DisplayOptions& options,
                                              std::string* error = nullptr);
  ~RenderSystem() override;

  void OnRender(Runtime& runtime) override;

  // --- world
  Camera2D& camera() { return camera_; }
  const Camera2D& camera() const { return camera_; }
  // Index of a sorting layer in the draw order; -1 for a name not in the settings.
  int SortingLayerIndex(const std::string& name) const;
  const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
  Color clearColor{0.08f, 0.09f, 0.12f, 1};

  // --- interface layer
  RenderContext& context();
  // `draw` runs every frame after the world while `owner` lives; lower
  // `order` first, equal orders in the order they were added.
  void AddOverlay(const Living* owner, std::function<void(RenderContext&)> draw, int order = 0);
  void RemoveOverlays(const Living* owner);

  // --- debug view: lines any system supplies, drawn while the view is on
  // (key F1 or D toggles it, or SetDebugView).
  void SetDebugLines(std::function<std::vector<DebugLine>()> supplier);
  void SetDebugView(bool on) { debugView_ = on; }
  bool debugView() const { return debugView_; }

  // --- the frame
  // Resizes the window (in window points; nothing headless). The new size
  // takes effect once the window's events have been handled (App::PumpEvents).
  void SetWindowSize(int width, int height);
  Vec2 outputSize() const;
  bool headless() const;
  const std::string& rendererName() const;  // "software", "opengl", ...
  // Reads the pixels of the last frame drawn (headless, or when a capture was
  // asked for before that frame on a window).
  Bitmap ReadPixels() const;
  // On a window the back buffer is gone after presenting: keep a copy of the
  // next frame(s) for ReadPixels.
  void SetCaptureFrames(bool on) { capture_ = on; }
  int framesDrawn() const { return framesDrawn_; }
  // Off: frames are not drawn (a headless run that writes no picture of
  // them). The camera still follows the output size, so nothing the game
  // computes depends on whether a frame was drawn. On by default.
  void SetDrawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }
  // On (the window loop): each frame is first rehearsed (nothing drawn, a
  // fingerprint of every draw taken), and a frame that would look exactly
  // like the last one drawn is neither drawn nor presented. Off by default.
  void SetSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }
  // The last frame was skipped as unchanged (the loop may rest).
  bool lastFrameSkipped() const { return lastSkipped_; }
  // The next frame is drawn whatever it looks like (the window was uncovered).
  void Invalidate() { printValid_ = false; }
  // With skipped unchanged frames: a changed frame draws only where its
  // draws differ from the last frame's (the damage, found by comparing the
  // two rehearsals), the rest of the frame kept. On by default.
  void SetPartialRedraw(bool on) { partialRedraw_ = on; }
  // Share of the output the last frame drawn covered (1: all of it).
  float lastDrawnShare() const { return lastDrawnShare_; }
  // The parts of the output two rehearsed frames differ in (merged into a
  // few rectangles); false when the whole frame must be drawn.
  static bool DamageBetween(const std::vector<RenderBackend::DrawItem>& was,
                            const std::vector<RenderBackend::DrawItem>& now, std::vector<Rect>& out);
  // Makes the art the screen `name` asked for in its first frames the last
  // time it was on (SVG rasterisations and shapes), a few textures a frame,
  // so that its first frame finds them made: called while a loading bar
  // shows. Nothing for a screen not yet seen.
  void PrepareScreen(const std::string& name);
  size_t preparing() const { return preparing_.size(); }
  // Counters of the last frame, for tests and the bench.
  struct Stats {
    int sprites = 0;        // renderer draws (particles included)
    int maskedGroups = 0;   // runs of sprites drawn through a mask layer
    int overlays = 0;
  };
  const Stats& stats() const { return stats_; }

  RenderBackend& backend() { return *backend_; }

 private:
  RenderSystem(const Settings& settings, std::unique_ptr<RenderBackend> backend);
  struct Overlay {
    RefBase owner;
    std::function<void(RenderContext&)> draw;
    int order;
    uint64_t seq;
  };
  void DrawWorld(Runtime& runtime);
  void DrawOverlays();
  void DrawDebugLines();

  std::unique_ptr<RenderBackend> backend_;
  std::unique_ptr<RenderContext> context_;
  Camera2D camera_;
  std::vector<std::string> sortingLayers_;
  std::unordered_map<std::string, int> layerIndex_;
  std::unordered_set<std::string> unknownLayers_;  // logged once each
  std::vector<Overlay> overlays_;
  uint64_t overlaySeq_ = 0;
  std::function<std::vector<DebugLine>()> debugLines_;
  bool debugView_ = false;
  bool capture_ = false;
  bool drawing_ = true;
  // Per screen: the textures its first frames asked for.
  std::unordered_map<std::string, std::vector<TextureCache::Recipe>> screenArt_;
  std::string screen_;
  int recordFrames_ = 0;
  std::vector<TextureCache::Recipe> preparing_;
  bool skipUnchanged_ = false;
  bool lastSkipped_ = false;
  bool printValid_ = false;
  uint64_t lastPrint_ = 0;
  bool partialRedraw_ = true;
  std::vector<RenderBackend::DrawItem> lastItems_;
  float lastDrawnShare_ = 1;
  int framesDrawn_ = 0;
  Stats stats_;
};

}  // namespace rt
