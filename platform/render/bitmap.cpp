/*
 * Reads, blends, saves and loads RGBA images through SDL surfaces. Loading converts whatever
 * format the file had to the same byte order that saving hands to SDL, so the rest of the code
 * deals with one layout.
 */
#include "platform/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace rt {

Color Bitmap::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Bitmap::BlendOver(const Bitmap& src, int ox, int oy) {
  // Clipping to the overlap also keeps the source index in range: with ox = -3 the loop starts at
  // x = 0, which reads source column 3.
  const int x0 = std::max(0, ox), y0 = std::max(0, oy);
  const int x1 = std::min(width, ox + src.width), y1 = std::min(height, oy + src.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* s = &src.rgba[(static_cast<size_t>(y - oy) * src.width + (x - ox)) * 4];
      uint8_t* d = Pixel(x, y);
      const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
      const float oa = sa + da * (1 - sa);
      // Both pixels are fully transparent; the division by `oa` below would be 0 / 0.
      if (oa <= 0) {
        std::memset(d, 0, 4);
        continue;
      }
      // Dividing by the resulting alpha brings the weighted sum back to straight colour. White at
      // alpha 128 over opaque black gives 128 with alpha 255.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>((s[k] * sa + d[k] * da * (1 - sa)) / oa + 0.5f);
      d[3] = static_cast<uint8_t>(oa * 255 + 0.5f);
    }
  }
}

bool Bitmap::SavePng(const std::string& file, std::string* error) const {
  if (empty()) {
    if (error) *error = "empty image";
    return false;
  }
  // The surface borrows the pixels without copying them, so `rgba` must stay untouched until it is
  // freed; freeing it leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok && error) *error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

Bitmap Bitmap::LoadPng(const std::string& file, std::string* error) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return {};
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    if (error) *error = SDL_GetError();
    return {};
  }
  Bitmap img(s->w, s->h);
  SDL_LockSurface(s);
  // Copied row by row because a surface's pitch may exceed width * 4.
  for (int y = 0; y < s->h; ++y)
    std::memcpy(img.Pixel(0, y), static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return img;
}

}  // namespace rt
