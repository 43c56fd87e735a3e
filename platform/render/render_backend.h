// The SDL side of drawing: the window and renderer (or the headless target),
// the output size and density, the clip stack, the drawing primitives in
// output pixels, and the caches (textures, text, mask layers). Platform code
// only; the game draws through RenderContext and the render components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_context.h"
#include "platform/render/texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace rt {

class Settings;
struct DisplayOptions;
class Camera2D;
class TextureCache;
class TextRenderer;
class MaskLayer;

class RenderBackend {
 public:
  static std::unique_ptr<RenderBackend> Open(const Settings& settings, const DisplayOptions& options,
                                             std::string* error);
  // With SDL video started: whether its driver shows windows somewhere (not
  // the offscreen or dummy fallback SDL takes when there is no screen, unless
  // SDL_VIDEODRIVER asks for it by name). False with the reason in `error`.
  static bool DriverShowsWindows(std::string* error);
  ~RenderBackend();
  RenderBackend(const RenderBackend&) = delete;
  RenderBackend& operator=(const RenderBackend&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  bool headless() const { return window_ == nullptr; }
  const std::string& rendererName() const { return rendererName_; }
  std::string videoDriver() const;

  // Output pixels (re-read from the renderer by RefreshOutput once a frame).
  Vec2 outputSize() const { return output_; }
  float pixelDensity() const { return density_; }
  // Window points to output pixels (for mouse positions).
  Vec2 WindowToPixel(Vec2 points) const { return points * density_; }
  // True when the size changed since the last call.
  bool RefreshOutput();

  // A rehearsal: until EndRehearsal the primitives draw nothing and only add
  // what they were asked to a fingerprint of the frame; equal fingerprints
  // draw equal pictures. Textures still get made (the real pass reuses them).
  // Each primitive is also noted as an item: the output pixels it may touch
  // and a hash of how it draws (equal hashes draw the same pixels there).
  // `whole`: drawn cut by a clip it may come out differently (a scaled
  // copy samples other pixels, a line steps otherwise), so it is only ever
  // drawn whole or not at all.
  struct DrawItem {
    Rect bounds;
    uint64_t hash;
    bool whole = false;
  };
  void BeginRehearsal(Color clear);
  uint64_t EndRehearsal();
  bool rehearsing() const { return rehearsing_; }
  const std::vector<DrawItem>& rehearsedItems() const { return items_; }
  // An item of the rehearsal that is not a primitive (a run of sprites cut
  // by masks, which touches the masks' regions as a whole).
  void AddRehearsalItem(Rect bounds, uint64_t hash, bool whole = false);
  size_t rehearsalItemCount() const { return items_.size(); }

  // Starts drawing the frame, or (called again before EndFrame) another part
  // of it: only `area` (output pixels; empty: all of it) is cleared and drawn,
  // and the frame texture keeps the rest from the last frame. Primitives
  // wholly outside the area are skipped.
  void BeginFrame(Color clear, Rect area = {});
  Rect drawArea() const { return area_; }
  // Presents only these parts of the frame on the next EndFrame where the
  // renderer keeps the window's pixels between frames (software); empty:
  // all of it.
  void SetPresentAreas(std::vector<Rect> areas) { presentAreas_ = std::move(areas); }
  // Presents the frame; keeps a copy of it first when `capture` (or headless).
  void EndFrame(bool capture);
  // The last frame drawn (headless), or the last captured one.
  Bitmap ReadPixels() const;

  TextureCache& textures() { return *textures_; }
  TextRenderer& text() { return *text_; }
  MaskLayer& maskLayer() { return *maskLayer_; }
  void SetCamera(const Camera2D* camera) { camera_ = camera; }
  const Camera2D& camera() const { return *camera_; }

  // --- clip stack (output pixels)
  void PushClip(Rect r);
  void PopClip();
  void ResetClip();
  Rect currentClip() const;
  void ApplyClip();  // re-applies the current clip to the renderer (after target switches)

  // --- primitives
  // A texture turned by less than this (degrees, either way, modulo a whole
  // turn) is drawn upright: resting bodies keep angles like 1e-6, and a
  // turned copy costs several times an upright one.
  static constexpr float kUprightDegrees = 0.01f;
  static bool NearUpright(float angleDeg);
  void DrawTexture(const Texture* t, Rect src, Rect dst, Color tint, float angleDeg, bool flipX, bool flipY);
  void DrawTextureSliced(const Texture* t, Insets border, Rect dst, Color tint, float borderScale,
                         bool compose = false);
  void DrawTextureFilled(const Texture* t, Rect dst, Color tint, FillMethod method, FillOrigin origin, float amount,
                         bool clockwise);
  void FillRect(Rect r, Color c);
  void DrawLine(Vec2 a, Vec2 b, Color c);
  void FillTriangles(const std::vector<Vec2>& points, Color c);

  // Every texture draw of the frames while set, as asked for (benches replay
  // them with bare SDL calls); null stops recording.
  struct DrawCall {
    const Texture* texture;
    Rect src, dst;
    Color tint;
    float angle;
    bool flipX, flipY;
  };
  void SetRecorder(std::vector<DrawCall>* out) { recorder_ = out; }

  // The texture the frame is drawn into (presented at the end of the frame);
  // null where the renderer can't draw into textures.
  SDL_Texture* frameTarget() const { return frame_; }

 private:
  RenderBackend() = default;
  bool Init(const Settings& settings, const DisplayOptions& options, std::string* error);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless target
  SDL_Texture* frame_ = nullptr;
  bool videoInit_ = false;
  std::string rendererName_;
  Vec2 output_;
  float density_ = 1;
  std::vector<Rect> clips_;
  const Camera2D* camera_ = nullptr;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<MaskLayer> maskLayer_;
  Bitmap captured_;
  std::vector<DrawCall>* recorder_ = nullptr;
  bool rehearsing_ = false;
  uint64_t fingerprint_ = 0;
  uint64_t item_ = 0;  // the hash of the primitive being rehearsed
  std::vector<DrawItem> items_;
  Rect area_;
  std::vector<Rect> presentAreas_;
  bool presentedWhole_ = false;  // the window shows a whole frame already
  void Mix(const void* data, size_t bytes);
  void MixTexture(const Texture* t);
  // Ends a rehearsed primitive that may touch `bounds` (clipped here).
  void EndItem(Rect bounds, bool whole = false);
  // False when a primitive that may touch `bounds` draws nothing in the area.
  bool Visible(Rect bounds) const;
};

}  // namespace rt
