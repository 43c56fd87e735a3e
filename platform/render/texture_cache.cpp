/*
 * Turns SVG files, PNG files, generated shapes and finished bitmaps into renderer textures and
 * keeps them in one map by key. A request builds its key from source, pixel size and variant, asks
 * Find, and on a miss rasterises and passes the image through Add, Upload and Adopt. bytes_
 * follows what enters and leaves entries_, and EndFrame weighs it with the frame stamps to choose
 * what to drop. A file that fails goes into failed_ and is not tried again until Forget.
 */
#include "platform/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/render/vector_raster.h"

namespace rt {

namespace {
size_t BytesOf(const Texture& t) { return static_cast<size_t>(t.width()) * static_cast<size_t>(t.height()) * 4; }

// Only s is lowered, so the suffix must be given in lower case: "art/COIN.SVG" does end with
// ".svg".
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}
}  // namespace

std::string TextureCache::Resolve(const std::string& file) {
  return !file.empty() && file[0] == '/' ? file : AssetPath(file);
}

// A hit also stamps the entry with the current frame, which holds off EndFrame; Has and WithPrefix
// leave the stamp alone.
TextureRef TextureCache::Find(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return it->second.texture;
}

std::vector<TextureRef> TextureCache::WithPrefix(const std::string& prefix) const {
  std::vector<TextureRef> out;
  for (const auto& [key, e] : entries_)
    if (key.compare(0, prefix.size(), prefix) == 0) out.push_back(e.texture);
  return out;
}

TextureRef TextureCache::Upload(const Bitmap& image, const std::string& key) const {
  if (image.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                     image.height);
  if (!t) {
    Log::Write("render: cannot make a texture for " + key + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto texture = std::make_shared<Texture>(t, image.width, image.height, key);
  bool opaque = true;
  // Byte 3 of each four is alpha; the scan stops at the first one below 255.
  for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  texture->SetOpaque(opaque);
  return texture;
}

// A null texture is passed back without touching the map, so a failed upload leaves an older entry
// in place. When the key is taken, the old texture's bytes come off before the new ones are added,
// or bytes_ would drift.
TextureRef TextureCache::Adopt(const std::string& key, TextureRef t) {
  if (!t) return t;
  auto [it, added] = entries_.try_emplace(key, Entry{t, frame_});
  if (!added) {
    bytes_ -= BytesOf(*it->second.texture);
    it->second = {t, frame_};
  }
  bytes_ += BytesOf(*t);
  return t;
}

TextureRef TextureCache::Add(const std::string& key, Bitmap image, bool silhouette) {
  if (silhouette)
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 255;
  return Adopt(key, Upload(image, key));
}

Vec2 TextureCache::ArtSize(const std::string& file) {
  if (file.empty() || failed_.count(file)) return {};
  // Files other than SVG go through File, which does not call back here for them, so the two
  // methods cannot recurse without end.
  if (!EndsWith(file, ".svg")) {
    const TextureRef t = File(file, 0, 0);
    return t ? Vec2{static_cast<float>(t->width()), static_cast<float>(t->height())} : Vec2{};
  }
  auto known = svgSize_.find(file);
  if (known == svgSize_.end()) {
    std::string error;
    Vec2 size{0, 0};
    ++svgFilesRead_;
    if (!SvgSize(Resolve(file), size, &error)) {
      failed_.insert(file);
      Log::Write("render: cannot read " + file + ": " + error);
      return {};
    }
    known = svgSize_.emplace(file, size).first;
  }
  return known->second;
}

TextureRef TextureCache::File(const std::string& file, int w, int h, float density, bool silhouette) {
  if (file.empty()) return nullptr;
  const std::string path = Resolve(file);
  const std::string variant = silhouette ? "#silhouette" : "";
  if (!EndsWith(file, ".svg")) {
    if (TextureRef t = Find(file + variant)) return t;
    if (failed_.count(file)) return nullptr;
    std::string error;
    Bitmap img = Bitmap::LoadPng(path, &error);
    if (img.empty()) {
      failed_.insert(file);
      Log::Write("render: cannot load " + file + ": " + error);
      return nullptr;
    }
    return Add(file + variant, std::move(img), silhouette);
  }

  // A missing side comes from the art's own size: for 200 x 100 art, h = 50 alone gives w = 50 /
  // 0.5 = 100, and both missing at density 2 give 400 x 200.
  if (w <= 0 || h <= 0) {
    const Vec2 size = ArtSize(file);
    if (!(size.x > 0 && size.y > 0)) return nullptr;
    if (w <= 0 && h <= 0) {
      w = static_cast<int>(std::lround(size.x * density));
      h = static_cast<int>(std::lround(size.y * density));
    } else if (w <= 0) {
      w = static_cast<int>(std::lround(h / (size.y / size.x)));
    } else {
      h = static_cast<int>(std::lround(w * (size.y / size.x)));
    }
  }
  // Rounding can bring a thin side to 0, so the clamp comes before the size goes into the key.
  w = std::max(1, w), h = std::max(1, h);
  const std::string key = file + "@" + std::to_string(w) + "x" + std::to_string(h) + variant;
  // Noted before the lookup, so a texture that is already cached is recorded too, with its final
  // size.
  if (recording_) Note({key, file, nullptr, {}, w, h, density, silhouette, 0xffffff});
  if (TextureRef t = Find(key)) return t;
  if (failed_.count(file)) return nullptr;
  std::string error;
  ++svgFilesRead_;
  Bitmap img = RasterizeSvg(path, w, h, &error);
  if (img.empty()) {
    // Failure is kept per file, not per size: after this, sizes not yet cached return null without
    // reading the file.
    failed_.insert(file);
    Log::Write("render: cannot draw " + file + ": " + error);
    return nullptr;
  }
  ++rasterised_;
  return Add(key, std::move(img), silhouette);
}

TextureRef TextureCache::Shape(const ShapeArt& art, const std::string& key, int w, int h, bool silhouette,
                               uint32_t tint) {
  w = std::max(1, w), h = std::max(1, h);
  std::string k = key + "@" + std::to_string(w) + "x" + std::to_string(h) + (silhouette ? "#silhouette" : "");
  // Masked to 24 bits so that '#', six digits and the closing zero just fit in hex.
  tint &= 0xffffff;
  if (tint != 0xffffff) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(tint));
    k += hex;
  }
  if (recording_) Note({k, {}, std::make_shared<const ShapeArt>(art), key, w, h, 1, silhouette, tint});
  if (TextureRef t = Find(k)) return t;
  ++rasterised_;
  Bitmap image = RasterizeShape(art, w, h);
  if (tint != 0xffffff) {
    // The renderer's own colour modulation: c * m / 255, rounded down.
    const unsigned m[3] = {tint >> 16 & 0xff, tint >> 8 & 0xff, tint & 0xff};
    // With tint 0xff8000 a green value of 200 becomes 200 * 128 / 255 = 100; alpha is not touched.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
      for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<uint8_t>(image.rgba[i + c] * m[c] / 255);
  }
  return Add(k, std::move(image), silhouette);
}

void TextureCache::Record(std::vector<Recipe>* out) {
  recording_ = out;
  recorded_.clear();
  if (out)
    for (const Recipe& r : *out) recorded_.insert(r.key);
}

void TextureCache::Note(Recipe r) {
  if (recorded_.insert(r.key).second) recording_->push_back(std::move(r));
}

bool TextureCache::Make(const Recipe& r) {
  if (Has(r.key)) return false;
  std::vector<Recipe>* recording = recording_;
  recording_ = nullptr;  // making ahead is not asking
  if (r.shape) Shape(*r.shape, r.shapeKey, r.w, r.h, r.silhouette, r.tint);
  else File(r.file, r.w, r.h, r.density, r.silhouette);
  recording_ = recording;
  return true;
}

void TextureCache::Forget(const std::string& file) {
  failed_.erase(file);
  svgSize_.erase(file);
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::string& key = it->first;
    // The name must be followed by the end, '@' or '#', so forgetting "art/a.svg" drops
    // "art/a.svg@96x96" but not "art/a.svgz@96x96".
    const bool made = key.compare(0, file.size(), file) == 0 &&
                      (key.size() == file.size() || key[file.size()] == '@' || key[file.size()] == '#');
    if (made) {
      bytes_ -= BytesOf(*it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::EndFrame() {
  ++frame_;
  if (bytes_ <= keepBytes) return;
  std::vector<std::unordered_map<std::string, Entry>::iterator> idle;
  // A use count of 1 means that only this map holds the texture. With keepFrames at 180, one last
  // asked for in frame 100 first qualifies when frame_ reaches 281.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.texture.use_count() == 1 && frame_ - it->second.lastUsed > static_cast<uint64_t>(keepFrames))
      idle.push_back(it);
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
  for (auto it : idle) {
    if (bytes_ <= keepBytes) break;
    bytes_ -= BytesOf(*it->second.texture);
    // Erasing from an unordered_map leaves iterators to other elements valid, so the rest of idle
    // can still be used.
    entries_.erase(it);
  }
}

}  // namespace rt
