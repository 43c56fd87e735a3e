// Textures by source and pixel size: SVG files rasterised at the size asked
// for, PNG files at their own size, generated shapes, and any image made by
// the caller (text). A texture that nobody holds and nobody asked for during
// the last `keepFrames` frames may be dropped at the end of a frame: at once
// while the cache holds more than `keepBytes` of pixels (the least recently
// used first), so art stays rasterised across screen loads within that budget.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/shape_art.h"
#include "platform/render/texture.h"

struct SDL_Renderer;

namespace rt {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

  // `file` is an asset path ("art/coin.svg") or an absolute one. SVG: w x h
  // pixels (0 x 0: its own size times `density`; one of them 0: kept aspect).
  // PNG: its own size whatever w and h say. Null (logged once) when unreadable.
  // A silhouette is the same alpha in plain white (mask shapes).
  TextureRef File(const std::string& file, int w, int h, float density = 1, bool silhouette = false);
  // A generated shape at w x h pixels, cached under `key`. A `tint` other
  // than white is carried in the pixels (as drawing with it would multiply
  // them), so the texture is drawn untinted.
  TextureRef Shape(const ShapeArt& art, const std::string& key, int w, int h, bool silhouette = false,
                   uint32_t tint = 0xffffff);
  // A texture made from an image, cached under `key`; `make` runs only when missing.
  template <class Make>
  TextureRef Custom(const std::string& key, Make&& make) {
    if (TextureRef t = Find(key)) return t;
    return Add(key, make());
  }
  TextureRef Find(const std::string& key);
  // The own size of a file's art (an SVG's from its header, read once; a
  // PNG's from its texture); 0 x 0 when unreadable.
  Vec2 ArtSize(const std::string& file);
  // Every cached texture whose key starts so (diagnostics, tests).
  std::vector<TextureRef> WithPrefix(const std::string& prefix) const;
  // Caches a texture made elsewhere (drawn into on the renderer).
  TextureRef Adopt(const std::string& key, TextureRef texture);
  // Drops the textures made from `file` (every size and variant) and that it
  // failed: the next ask reads it again (the browser build fetches some art
  // when first shown and draws a stand-in until it arrives).
  void Forget(const std::string& file);
  // Uploads an image as a texture (not cached).
  TextureRef Upload(const Bitmap& image, const std::string& key) const;

  // How a texture asked for by File or Shape was made, to make it again
  // ahead of need (a screen's art while the loading bar before it shows).
  struct Recipe {
    std::string key;
    std::string file;  // empty for a shape
    std::shared_ptr<const ShapeArt> shape;
    std::string shapeKey;
    int w = 0, h = 0;
    float density = 1;
    bool silhouette = false;
    uint32_t tint = 0xffffff;
  };
  // While set, every texture asked for is added to `out` once (by key).
  void Record(std::vector<Recipe>* out);
  // Makes the texture of a recipe unless it is cached; true when it had to.
  bool Make(const Recipe& r);
  bool Has(const std::string& key) const { return entries_.count(key) > 0; }

  void EndFrame();
  size_t size() const { return entries_.size(); }
  int keepFrames = 180;
  size_t keepBytes = 0;
  size_t bytes() const { return bytes_; }  // pixels held, 4 bytes each
  // Rasterisations done so far (tests check the cache hits).
  int rasterised() const { return rasterised_; }
  // SVG files opened and parsed so far (sizes and rasterisations).
  int svgFilesRead() const { return svgFilesRead_; }

  // "art/x.svg" -> the file under the assets folder; absolute paths stay.
  static std::string Resolve(const std::string& file);

 private:
  TextureRef Add(const std::string& key, Bitmap image, bool silhouette = false);
  struct Entry {
    TextureRef texture;
    uint64_t lastUsed;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, Vec2> svgSize_;  // the own size of each SVG read (read once)
  std::unordered_set<std::string> failed_;
  std::vector<Recipe>* recording_ = nullptr;
  std::unordered_set<std::string> recorded_;
  void Note(Recipe r);
  uint64_t frame_ = 0;
  size_t bytes_ = 0;
  int rasterised_ = 0;
  int svgFilesRead_ = 0;
};

}  // namespace rt
