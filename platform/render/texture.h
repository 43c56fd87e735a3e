// A texture on the renderer: pixels already rasterised at the size they are
// drawn (SVG art, PNG files, generated shapes, text). Shared through
// TextureRef; the texture cache keeps one per source and pixel size.
#pragma once

#include <memory>
#include <string>

struct SDL_Texture;

namespace rt {

class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height, std::string key);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The cache key it was made under ("art/screw.svg@96x96"), for diagnostics.
  const std::string& key() const { return key_; }
  SDL_Texture* sdl() const { return texture_; }  // platform code only
  // Every pixel fully covers (a backdrop): an upright, untranslucent copy
  // needs no blending.
  bool opaque() const { return opaque_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }

 private:
  SDL_Texture* texture_;
  int width_, height_;
  std::string key_;
  bool opaque_ = false;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace rt
