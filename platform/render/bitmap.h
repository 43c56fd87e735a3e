// Pixels in memory: RGBA bytes, straight (not premultiplied) alpha, rows from
// the top. What rasterising art produces and what reading a frame back gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace rt {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // Components 0..1; transparent black outside the image.
  Color At(int x, int y) const;
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  // Straight-alpha "over" of `src` placed at (x, y), clipped.
  void BlendOver(const Bitmap& src, int x, int y);
  bool SavePng(const std::string& file, std::string* error = nullptr) const;
  static Bitmap LoadPng(const std::string& file, std::string* error = nullptr);
};

}  // namespace rt
