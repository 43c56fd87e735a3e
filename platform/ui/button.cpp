/*
 * Runs click actions for taps and code clicks, and eases the press look between 0 and 1. Pointer
 * calls set `held_` and `hover_`, Click sets `pulse_`, and OnUpdate works from them; the actions
 * run at once, without waiting for the look.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/ui/canvas.h"

namespace rt {

bool Button::Click() {
  if (!CanClick()) return false;
  pulse_ = true;
  onClick.Invoke();
  return true;
}

bool Button::isWorldButton() const {
  return !object().GetComponentInParent<Canvas>() && (worldRadius > 0 || (worldSize.x > 0 && worldSize.y > 0));
}

bool Button::ContainsWorldPoint(Vec2 world) const {
  if (!isWorldButton()) return false;
  const Affine inv = object().localToWorld().Inverse();
  // In the object's own space the radius and size compare unscaled; with both set, a hit on either
  // shape counts.
  const Vec2 p = inv.Apply(world) - worldOffset;
  if (worldRadius > 0 && p.LengthSquared() <= worldRadius * worldRadius) return true;
  return worldSize.x > 0 && worldSize.y > 0 && std::fabs(p.x) <= worldSize.x * 0.5f &&
         std::fabs(p.y) <= worldSize.y * 0.5f;
}

float Button::WorldDistance(Vec2 world) const {
  return Distance(object().TransformPoint(worldOffset), world);
}

void Button::OnPointerDown(const PointerData&) {
  // A button that can't be clicked takes the tap but shows no press.
  held_ = CanClick();
  hover_ = true;
}

void Button::OnPointerClick(const PointerData&) {
  held_ = false;
  if (CanClick()) onClick.Invoke();
}

void Button::OnUpdate() {
  // The floor keeps a zero setting from dividing by zero. At 0.08 s, a 0.016 s frame moves the
  // press by 0.2, so it is full after five.
  const float seconds = std::max(0.001f, settings().Float("ui.button.pressSeconds", 0.08f));
  const float step = time().unscaledDeltaTime / seconds;
  const bool down = (held_ && hover_ && interactable) || pulse_;
  if (down) {
    press_ = std::min(1.0f, press_ + step);
    // A code click lets go only once fully pressed, so its press is seen even though nothing is
    // held.
    if (pulse_ && press_ >= 1) pulse_ = false;
  } else {
    press_ = std::max(0.0f, press_ - step);
  }
}

void Button::OnDisable() {
  held_ = hover_ = pulse_ = false;
  press_ = 0;
}

}  // namespace rt
