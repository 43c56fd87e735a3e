/*
 * Turns styled text with colour tags into bitmaps and cached textures through SDL_ttf. Texture
 * builds a key from the text and style and hands the cache a callback to Rasterize, which lays the
 * text out and then blends shadow, outline and fill in that order. Layout and Rasterize take their
 * fonts from one shared map, so the glyphs drawn are those that were measured. Without a usable
 * font the layout is empty and so is the bitmap.
 */
#include "platform/render/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/color_tags.h"

namespace rt {

namespace {

float AlignX(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return 0;
    case TextAlign::UpperCenter: case TextAlign::MiddleCenter: case TextAlign::LowerCenter: return 0.5f;
    default: return 1;
  }
}

// Rounds to whole pixels but never below 1, so 0.3 gives 1 and 17.6 gives 18.
int Px(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

// A white glyph run from SDL_ttf to an image tinted `c`.
Bitmap RunImage(TTF_Font* font, const std::string& text, Color c) {
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return {};
  // RGBA32 means the byte order R, G, B, A on any platform, which the fixed offset 3 for alpha
  // below relies on.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) return {};
  Bitmap img(conv->w, conv->h);
  SDL_LockSurface(conv);
  const auto r = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
  const auto g = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
  const auto b = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
  const float a = std::clamp(c.a, 0.0f, 1.0f);
  for (int y = 0; y < conv->h; ++y) {
    // Rows are stepped by pitch, since a surface row may be padded beyond four bytes per pixel.
    const uint8_t* src = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch;
    for (int x = 0; x < conv->w; ++x) {
      uint8_t* d = img.Pixel(x, y);
      d[0] = r, d[1] = g, d[2] = b;
      // The glyph's coverage lives in its alpha and is scaled by the tint's: 128 at alpha 0.5
      // gives 64. Colour is not premultiplied.
      d[3] = static_cast<uint8_t>(std::lround(src[x * 4 + 3] * a));
    }
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return img;
}

}  // namespace

TextRenderer::TextRenderer(TextureCache& cache, std::string defaultFont)
    : cache_(cache), defaultFont_(std::move(defaultFont)) {
  ok_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ok_) Log::Write(std::string("render: text unavailable: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
  // Fonts must be closed while SDL_ttf is still running, so this precedes TTF_Quit. Null entries
  // are fonts that failed to open.
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ok_) TTF_Quit();
}

std::string TextRenderer::FontFile(const TextStyle& style) const {
  return TextureCache::Resolve(style.font.empty() ? defaultFont_ : style.font);
}

// The map owns the returned font, so callers must not close it. The outline width is part of the
// key because it is a setting on the font itself: sharing one font would also thicken the fill.
TTF_Font* TextRenderer::Font(const std::string& file, int sizePx, int outlinePx) {
  if (!ok_) return nullptr;
  const auto key = std::make_tuple(file, sizePx, outlinePx);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), sizePx);
  if (!f) {
    if (!warned_) Log::Write("render: cannot open font " + file + ": " + TTF_GetError());
    warned_ = true;
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outlinePx > 0) TTF_SetFontOutline(f, outlinePx);
  }
  // A failed open is stored as null too, so a missing file is not tried again on every call.
  fonts_[key] = f;
  return f;
}

TextLayout TextRenderer::Layout(const std::string& text, const TextStyle& style, float wrapWidth) {
  TTF_Font* font = Font(FontFile(style), Px(style.sizePx), 0);
  if (!font) return {};
  TextLayoutParams p;
  p.wrapWidth = style.wrap ? wrapWidth : 0;
  p.lineHeight = static_cast<float>(TTF_FontHeight(font));
  p.lineAdvance = static_cast<float>(TTF_FontLineSkip(font)) * style.lineSpacing;
  p.alignX = AlignX(style.align);
  // The style's alpha is left out here and in the texture key, so labels that differ only in alpha
  // share one texture.
  const Color base{style.color.r, style.color.g, style.color.b, 1};
  return LayoutText(ParseColorTags(text, base), p, [font](std::string_view s) {
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
    TTF_SizeUTF8(font, std::string(s).c_str(), &w, &h);
    return static_cast<float>(w);
  });
}

Vec2 TextRenderer::Measure(const std::string& text, const TextStyle& style, float wrapWidth) {
  Vec2 s = Layout(text, style, wrapWidth).size;
  // Text without width gets no padding; an empty string still measures one line high.
  if (s.x > 0) {
    const float pad = 2 * std::ceil(style.outlinePx);
    s.x += pad + std::abs(style.shadowOffsetPx.x);
    s.y += pad + std::abs(style.shadowOffsetPx.y);
  }
  return s;
}

Bitmap TextRenderer::Rasterize(const std::string& text, const TextStyle& style, float wrapWidth) {
  const TextLayout layout = Layout(text, style, wrapWidth);
  if (layout.size.x <= 0 || layout.size.y <= 0) return {};
  const int outline = static_cast<int>(std::ceil(style.outlinePx));
  const Vec2 shadow = style.shadowOffsetPx;
  const bool hasShadow = (shadow.x != 0 || shadow.y != 0) && style.shadowColor.a > 0;
  // Glyphs sit `outline` in from the edge, shifted away from a negative shadow offset.
  const int ox = outline + (hasShadow && shadow.x < 0 ? Px(-shadow.x) : 0);
  const int oy = outline + (hasShadow && shadow.y < 0 ? Px(-shadow.y) : 0);
  // With outline 2 and shadow (-3, 4), glyphs start at (5, 2) and the bitmap grows by 7 across and
  // 8 down.
  const int w = static_cast<int>(std::ceil(layout.size.x)) + 2 * outline + (hasShadow ? Px(std::abs(shadow.x)) : 0);
  const int h = static_cast<int>(std::ceil(layout.size.y)) + 2 * outline + (hasShadow ? Px(std::abs(shadow.y)) : 0);
  Bitmap out(w, h);
  TTF_Font* font = Font(FontFile(style), Px(style.sizePx), 0);
  TTF_Font* outlined = outline > 0 && style.outlineColor.a > 0 ? Font(FontFile(style), Px(style.sizePx), outline) : nullptr;

  auto pass = [&](TTF_Font* f, int dx, int dy, const Color* only) {
    for (const LaidLine& line : layout.lines)
      for (const LaidRun& run : line.runs) {
        Bitmap img = RunImage(f, run.text, only ? *only : run.color);
        out.BlendOver(img, ox + static_cast<int>(std::lround(run.x)) + dx, oy + static_cast<int>(std::lround(line.y)) + dy);
      }
  };
  // An outlined glyph image is larger by the outline on each side, so it is moved back by that
  // much to stay centred on the fill. The shadow uses the outlined glyphs when there are any, to
  // match the full silhouette.
  if (hasShadow) pass(outlined ? outlined : font, static_cast<int>(std::lround(shadow.x)) - (outlined ? outline : 0),
                      static_cast<int>(std::lround(shadow.y)) - (outlined ? outline : 0), &style.shadowColor);
  if (outlined) pass(outlined, -outline, -outline, &style.outlineColor);
  pass(font, 0, 0, nullptr);
  return out;
}

// Any new style field that changes the pixels must also go into this key, or different looks would
// share a texture.
TextureRef TextRenderer::Texture(const std::string& text, const TextStyle& style, float wrapWidth) {
  if (text.empty()) return nullptr;
  // Asked for every frame by every label: numbers rounded as the cache
  // tells sizes and colours apart, written without printf.
  std::string key = "text:" + FontFile(style) + "|";
  key.reserve(key.size() + 96 + text.size());
  auto put = [&](float v, float scale) {
    char num[24];
    // Values become scaled integers, so a size of 12.34 is written as 1234. The 24 characters hold
    // any 64-bit integer with its sign, and to_chars adds no terminator.
    const auto end = std::to_chars(num, num + sizeof num, std::lround(static_cast<double>(v) * scale)).ptr;
    key.append(num, end);
    key += ',';
  };
  put(style.sizePx, 100);
  put(static_cast<float>(style.align), 1);
  put(style.wrap ? 1.0f : 0.0f, 1);
  put(style.lineSpacing, 1000);
  for (float v : {style.color.r, style.color.g, style.color.b}) put(v, 1000);
  put(style.outlinePx, 100);
  for (float v : {style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a}) put(v, 1000);
  put(style.shadowOffsetPx.x, 100);
  put(style.shadowOffsetPx.y, 100);
  for (float v : {style.shadowColor.r, style.shadowColor.g, style.shadowColor.b, style.shadowColor.a}) put(v, 1000);
  // The width counts only when wrapping, so unwrapped labels share a texture whatever width they
  // are given.
  put(style.wrap ? wrapWidth : 0, 10);
  key += '|';
  // The text comes last, so commas or bars inside it cannot be mistaken for field separators.
  key += text;
  return cache_.Custom(key, [&] { return Rasterize(text, style, wrapWidth); });
}

}  // namespace rt
