// Interface text through SDL2_ttf: fonts opened once per file and pixel size,
// text with colour runs laid out (text_layout.h) and drawn into one texture
// per text and style, kept in the texture cache.
#pragma once

#include <map>
#include <string>
#include <tuple>

#include "platform/core/math.h"
#include "platform/render/text_layout.h"
#include "platform/render/text_style.h"
#include "platform/render/texture_cache.h"

typedef struct _TTF_Font TTF_Font;

namespace rt {

class TextRenderer {
 public:
  TextRenderer(TextureCache& cache, std::string defaultFont);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  bool ok() const { return ok_; }
  TextLayout Layout(const std::string& text, const TextStyle& style, float wrapWidth);
  Vec2 Measure(const std::string& text, const TextStyle& style, float wrapWidth);
  // The laid-out text in one texture; colours baked in, the style's alpha is
  // left to the draw (so fading text costs no new texture).
  TextureRef Texture(const std::string& text, const TextStyle& style, float wrapWidth);
  Bitmap Rasterize(const std::string& text, const TextStyle& style, float wrapWidth);

  const std::string& defaultFont() const { return defaultFont_; }

 private:
  TTF_Font* Font(const std::string& file, int sizePx, int outlinePx);
  std::string FontFile(const TextStyle& style) const;

  TextureCache& cache_;
  std::string defaultFont_;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
  bool ok_ = false;
  bool warned_ = false;
};

}  // namespace rt
