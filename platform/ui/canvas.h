// The root of an interface: a rectangle over the whole screen in canvas
// units (screen pixels divided by the scale of its CanvasScaler), y up, with
// its origin at the screen's centre. Elements below it are drawn in hierarchy
// order (a later sibling over an earlier one); canvases are drawn by sort
// order, a higher one over a lower one, and created order among equals.
//
// The canvas places its object so that world positions of its elements line
// up with the world camera (`Camera` mode): an interface element and a world
// object at the same world position appear at the same spot on screen. In
// `Overlay` mode (and while no camera is known) world units are screen pixels,
// y up from the lower-left corner.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {

enum class CanvasMode { Camera, Overlay };

class Canvas final : public ComponentOf<Canvas> {
 public:
  int sortOrder = 0;
  CanvasMode mode = CanvasMode::Camera;

  // No canvas above this one.
  bool isRoot() const;
  // Screen size (pixels) and scale (pixels per canvas unit, from its
  // CanvasScaler, else 1) as of the last layout; the interface system lays
  // out every frame, Refresh() does it at once.
  Vec2 screenSize() const;
  float scaleFactor() const;
  void Refresh() const;
  Vec2 size() const;  // canvas units
  // Canvas space (origin at the centre, y up) to output pixels (origin top-left, y down).
  Affine canvasToPixel() const;
  Vec2 PixelToCanvas(Vec2 pixel) const { return canvasToPixel().Inverse().Apply(pixel); }

  // Puts the object over the screen for the current screen size, scale and camera.
  void Place();

  void OnEnable() override;

 private:
  mutable Vec2 screen_{};
  mutable float scale_ = 0;
};

}  // namespace rt
