// Vector art to pixels, on the CPU: SVG files through librsvg, generated
// shapes through cairo. The renderer turns the result into textures; tests
// read it directly.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"
#include "platform/render/shape_art.h"

namespace rt {

// The SVG's own size in pixels (its width/height, else its viewBox). False
// when the file can't be read or parsed.
bool SvgSize(const std::string& file, Vec2& size, std::string* error = nullptr);
// The whole SVG stretched to w x h pixels. Empty image (and `error`) on failure.
Bitmap RasterizeSvg(const std::string& file, int w, int h, std::string* error = nullptr);
// The shape's Bounds() stretched to w x h pixels (y up in the shape, down in the image).
Bitmap RasterizeShape(const ShapeArt& art, int w, int h);

}  // namespace rt
