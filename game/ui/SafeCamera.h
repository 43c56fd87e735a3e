// Fits the world's reference view (the camera's configured height, minimum
// width and centre) into the part of the device's safe area that the
// screen's interface leaves free, every frame, so the board and the worker
// never sit under a notch, a banner or the bars and buttons. The interface
// keeps `Top` and `Bottom` canvas units of the safe area for itself (its top
// bar and its thumb-zone buttons); the same band of the reference view
// (1920 canvas units for its height) is fitted into what is left. A shorter
// safe area (a notch, banners) so shrinks the world with the free band
// instead of sliding it under the buttons. The camera outlives screens: it
// gets its configured view back when this screen goes.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class Camera2D;
class Canvas;
}  // namespace rt

class SafeCamera : public rt::ComponentOf<SafeCamera> {
 public:
  // --- configured
  rt::Ref<rt::Canvas> Interface;  // the canvas whose bars take Top and Bottom
  float Top = 0, Bottom = 0;      // canvas units of the safe area kept by the interface

  struct View {
    float height, minWidth;  // world units
    rt::Vec2 centre;
  };
  // Sets `camera` so that the reference `view`, less the interface's bands
  // (canvas units at `canvasScale` pixels each; the reference view is 1920
  // canvas units high), fills the free part of `safe` (pixels from the
  // lower-left corner) of a `screen`-sized output.
  static void Fit(rt::Camera2D& camera, const View& view, rt::Rect safe, rt::Vec2 screen, float canvasScale,
                  float top, float bottom);

  void OnEnable() override { Apply(); }
  void OnUpdate() override { Apply(); }
  void OnDisable() override;

 private:
  void Apply();
};
