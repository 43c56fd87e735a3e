// What an interface component implements to take the pointer. The interface
// system finds the topmost element under the pointer and walks up from it to
// the first component that takes presses (a button, a slider) and to the first
// that takes drags (a scroll view, a slider, a swipe menu); those receive the
// pointer until it is lifted.
//
// A tap is a press and a release on the same element without a drag; a drag
// starts once the pointer has moved "ui.dragThreshold" of the screen height.
// A drag taken by another element than the pressed one cancels the press, so
// dragging a list never clicks the button the finger started on.
#pragma once

#include "platform/core/math.h"

namespace rt {

struct PointerData {
  int id = 0;            // 0 the mouse, 1 + finger index for touches
  Vec2 pixel;            // where the pointer is now (output pixels, y down)
  Vec2 pressPixel;       // where it went down
  Vec2 delta;            // moved since the previous event, in pixels
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }
  virtual bool TakesScroll() const { return false; }

  virtual void OnPointerDown(const PointerData&) {}
  // The held pointer moved onto (true) or off (false) the pressed element.
  virtual void OnPressHover(bool) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}

  virtual void OnBeginDrag(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnEndDrag(const PointerData&) {}

  // Mouse wheel: `amount` in wheel steps, positive y scrolls up.
  virtual void OnScroll(const PointerData&, Vec2) {}
};

}  // namespace rt
