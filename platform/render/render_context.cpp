/*
 * Forwards screen-space drawing, texture and text requests to the render backend, adding only the
 * text alignment itself. The context keeps nothing but a reference to the backend, so the backend
 * must outlive it. Draw calls go straight to the backend's primitives, so during a rehearsal they
 * are noted instead of drawn. Textures come from the backend's caches, and text becomes a texture
 * first and is then drawn like any other.
 */
#include "platform/render/render_context.h"

#include <cmath>

#include "platform/render/camera2d.h"
#include "platform/render/render_backend.h"
#include "platform/render/text_renderer.h"
#include "platform/render/texture_cache.h"

namespace rt {

namespace {
// Relies on the alignments being numbered row by row, three to a row: value 5 gives column 2 and
// row 1, so {1, 0.5}, the right edge at mid height.
Vec2 AlignFactors(TextAlign a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}
}  // namespace

Vec2 RenderContext::outputSize() const { return backend_.outputSize(); }
float RenderContext::pixelDensity() const { return backend_.pixelDensity(); }
bool RenderContext::headless() const { return backend_.headless(); }
// The backend dereferences its camera pointer here, so SetCamera must have been called first.
Vec2 RenderContext::WorldToPixel(Vec2 world) const { return backend_.camera().WorldToPixel(world); }
Vec2 RenderContext::PixelToWorld(Vec2 pixel) const { return backend_.camera().PixelToWorld(pixel); }
const Camera2D& RenderContext::camera() const { return backend_.camera(); }

TextureRef RenderContext::LoadTexture(const std::string& assetPath, int w, int h) {
  return backend_.textures().File(assetPath, w, h, backend_.pixelDensity());
}

Vec2 RenderContext::ArtSize(const std::string& assetPath) { return backend_.textures().ArtSize(assetPath); }

TextureRef RenderContext::ShapeTexture(const ShapeArt& art, int w, int h) {
  return backend_.textures().Shape(art, art.Key(), w, h);
}

void RenderContext::DrawTexture(const Texture* texture, Rect src, Rect dst, Color tint, float angleDeg, bool flipX,
                                bool flipY) {
  backend_.DrawTexture(texture, src, dst, tint, angleDeg, flipX, flipY);
}

void RenderContext::DrawTextureSliced(const Texture* texture, Insets border, Rect dst, Color tint, float borderScale,
                                      bool settled) {
  backend_.DrawTextureSliced(texture, border, dst, tint, borderScale, settled);
}

void RenderContext::DrawTextureFilled(const Texture* texture, Rect dst, Color tint, FillMethod method,
                                      FillOrigin origin, float amount, bool clockwise) {
  backend_.DrawTextureFilled(texture, dst, tint, method, origin, amount, clockwise);
}

void RenderContext::FillRect(Rect rect, Color color) { backend_.FillRect(rect, color); }
void RenderContext::DrawLine(Vec2 a, Vec2 b, Color color) { backend_.DrawLine(a, b, color); }
void RenderContext::FillTriangles(const std::vector<Vec2>& points, Color color) { backend_.FillTriangles(points, color); }
// A clip left pushed by an overlay lasts only until that overlay returns, when the render system
// resets the stack.
void RenderContext::PushClip(Rect rect) { backend_.PushClip(rect); }
void RenderContext::PopClip() { backend_.PopClip(); }
Rect RenderContext::currentClip() const { return backend_.currentClip(); }

// The box width is also the wrap width. Text larger than the box isn't cut: the leftover space
// turns negative and centred text sticks out on both sides. With x 40, width 400 and centred text
// 101 wide, 189.5 rounds to 190.
void RenderContext::DrawText(const std::string& text, Rect box, const TextStyle& style) {
  TextureRef t = TextTexture(text, style, box.w);
  if (!t) return;
  const Vec2 f = AlignFactors(style.align);
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // Whole pixels keep the glyphs crisp.
  const Rect dst{std::round(box.x + (box.w - w) * f.x), std::round(box.y + (box.h - h) * f.y), w, h};
  // The tint stays white so that colours in the text's texture are kept; only the style's alpha is
  // applied here.
  backend_.DrawTexture(t.get(), {}, dst, {1, 1, 1, style.color.a}, 0, false, false);
}

// To match what DrawText lays out, pass the width of its box.
Vec2 RenderContext::MeasureText(const std::string& text, const TextStyle& style, float wrapWidth) {
  return backend_.text().Measure(text, style, wrapWidth);
}

TextureRef RenderContext::TextTexture(const std::string& text, const TextStyle& style, float wrapWidth) {
  return backend_.text().Texture(text, style, wrapWidth);
}

}  // namespace rt
