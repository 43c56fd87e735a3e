// The world camera: orthographic, looking at `centre`, showing `height` world
// units from the bottom to the top of the output (y up in the world, y down
// in pixels). A minimum width keeps the board in view on narrow screens: the
// height grows when height x aspect would be narrower than minWidth.
#pragma once

#include "platform/core/math.h"

namespace rt {

class Camera2D {
 public:
  Vec2 centre{0, 0};
  float height = 19.2f;
  float minWidth = 0;

  void SetOutput(Vec2 outputPixels) { output_ = outputPixels; }
  Vec2 output() const { return output_; }

  // Height actually shown (height, or more for minWidth).
  float viewHeight() const;
  float viewWidth() const { return output_.y > 0 ? viewHeight() * output_.x / output_.y : 0; }
  // Output pixels per world unit.
  float pixelsPerUnit() const { return output_.y > 0 ? output_.y / viewHeight() : 0; }
  Vec2 WorldToPixel(Vec2 world) const;
  Vec2 PixelToWorld(Vec2 pixel) const;
  // The world rectangle in view (lower-left corner, y up).
  Rect visibleWorld() const;

 private:
  Vec2 output_{1080, 1920};
};

}  // namespace rt
