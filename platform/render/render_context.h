// Screen-space drawing for the interface layer and for overlays. Everything is
// in output pixels: top-left origin, y down, `outputSize()` wide and high (the
// window's drawable size on high-density screens, or the headless target).
//
// The render system owns one context. Overlays registered with
// RenderSystem::AddOverlay are called with it every frame after the world has
// been drawn; measuring text and loading textures work at any time.
//
//   render->AddOverlay(this, [this](rt::RenderContext& ctx) {
//     rt::TextureRef face = ctx.LoadTexture("art/ui/button.svg", 400, 160);
//     ctx.DrawTexture(face.get(), {}, {40, 40, 400, 160});
//     ctx.DrawText("Level <color=#ffd23f>12</color>", {40, 40, 400, 160}, style);
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shape_art.h"
#include "platform/render/text_style.h"
#include "platform/render/texture.h"

namespace rt {

class RenderBackend;
class Camera2D;

enum class FillMethod { Horizontal, Vertical, Radial };

// Where a fill starts.
//   Horizontal: Left, Right.  Vertical: Bottom, Top.
//   Radial: the sweep starts at Bottom, Left, Top or Right of the centre.
enum class FillOrigin { Left, Right, Bottom, Top };

// Border widths of a nine-slice texture, in the texture's pixels.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class RenderContext {
 public:
  explicit RenderContext(RenderBackend& backend) : backend_(backend) {}
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  // --- the target
  Vec2 outputSize() const;      // pixels
  float pixelDensity() const;   // output pixels per window point (2 on a high-density screen)
  bool headless() const;        // an offscreen target, no window
  // The world camera, for interface parts that follow world objects.
  Vec2 WorldToPixel(Vec2 world) const;
  Vec2 PixelToWorld(Vec2 pixel) const;
  const Camera2D& camera() const;

  // --- textures (cached by source and pixel size; cheap to ask every frame)
  // An SVG rasterised to fill w x h pixels (one of them 0: that side follows
  // the SVG's aspect; both 0: the SVG's own size times pixelDensity()), or a
  // PNG at its own size (draw it at any size). Null when the file can't be read.
  TextureRef LoadTexture(const std::string& assetPath, int w = 0, int h = 0);
  // The art's own size (an SVG's from its header: nothing rasterised).
  Vec2 ArtSize(const std::string& assetPath);
  // A generated shape rasterised so that its Bounds() fill w x h pixels.
  TextureRef ShapeTexture(const ShapeArt& art, int w, int h);

  // --- drawing (clipped by the innermost PushClip rectangle)
  // `src` in texture pixels; an empty src is the whole texture. Rotation is
  // clockwise on screen, about the centre of dst.
  void DrawTexture(const Texture* texture, Rect src, Rect dst, Color tint = {}, float angleDeg = 0,
                   bool flipX = false, bool flipY = false);
  // Corners keep their size (times borderScale), edges and centre stretch.
  // `settled` (its size no longer changes): the nine pieces are put together
  // once into a texture of the box's whole-pixel size, then copied 1:1.
  void DrawTextureSliced(const Texture* texture, Insets border, Rect dst, Color tint = {}, float borderScale = 1,
                         bool settled = false);
  // Only the `amount` (0..1) part of the texture, as an image's fill amount:
  // horizontal and vertical cut the rectangle, radial sweeps a pie about the
  // centre (clockwise unless told otherwise).
  void DrawTextureFilled(const Texture* texture, Rect dst, Color tint, FillMethod method, FillOrigin origin,
                         float amount, bool clockwise = true);
  void FillRect(Rect rect, Color color);
  void DrawLine(Vec2 a, Vec2 b, Color color);
  // Triangles (3 points each) of one colour; for ad-hoc shapes.
  void FillTriangles(const std::vector<Vec2>& points, Color color);

  void PushClip(Rect rect);  // intersected with the current clip
  void PopClip();
  Rect currentClip() const;  // the whole output when nothing is pushed

  // --- text; `text` may carry <color=#RRGGBB> runs
  // Laid out in `box` as the style says (alignment, wrapping).
  void DrawText(const std::string& text, Rect box, const TextStyle& style);
  // Size the text takes; wrapWidth > 0 wraps at that width when style.wrap is set.
  Vec2 MeasureText(const std::string& text, const TextStyle& style, float wrapWidth = 0);
  // The text laid out into one texture (cached); draw it with DrawTexture.
  TextureRef TextTexture(const std::string& text, const TextStyle& style, float wrapWidth = 0);

  RenderBackend& backend() const { return backend_; }

 private:
  RenderBackend& backend_;
};

}  // namespace rt
