// A button: a list of click actions, an interactable switch and a press look.
//
// The click list is an ordinary rt::Event<>: actions bound when a screen is
// built and actions added by code run together, in the order added. A click
// (a tap released on the button, or Click() from code) runs them only while
// the button is active, enabled and interactable. A button that is not
// interactable looks dimmed and still takes the taps that land on it, so
// nothing under it gets them; only an element drawn over it takes them first.
// On a canvas a button takes taps over its rectangle, with or without an image.
//
// Pressed, the button sinks ("ui.button.pressSink" canvas units) and shrinks
// to "ui.button.pressScale" of its size, easing there and back in
// "ui.button.pressSeconds"; the look is drawn, the transform is not touched.
//
// On a world object (no canvas above it) the button is a tap target in world
// units: a circle of `worldRadius`, or a `worldSize` rectangle, around the
// object's position plus `worldOffset`, turning and scaling with the object.
// Make it larger than what is drawn (a hole's button covers its hole).
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/ui/pointer_handler.h"

namespace rt {

class Button final : public ComponentOf<Button>, public PointerHandler {
 public:
  Event<> onClick;
  bool interactable = true;

  // World tap target (ignored on a canvas).
  float worldRadius = 0;
  Vec2 worldSize{0, 0};
  Vec2 worldOffset{0, 0};

  // Runs the click actions as a tap would, with the press look. False (and
  // nothing run) when the button is inactive, disabled or not interactable.
  bool Click();

  bool isWorldButton() const;
  bool ContainsWorldPoint(Vec2 world) const;
  // Distance from the tap target's centre, for choosing among overlapping world buttons.
  float WorldDistance(Vec2 world) const;

  bool held() const { return held_ && hover_; }
  float pressAmount() const { return press_; }  // 0 at rest, 1 fully pressed

  // --- pointer
  bool TakesPress() const override { return true; }
  void OnPointerDown(const PointerData&) override;
  void OnPressHover(bool over) override { hover_ = over; }
  void OnPointerUp(const PointerData&) override { held_ = false; }
  void OnPointerClick(const PointerData&) override;

  void OnUpdate() override;
  void OnDisable() override;

 private:
  bool CanClick() const { return isActiveAndEnabled() && interactable; }

  bool held_ = false;
  bool hover_ = false;
  bool pulse_ = false;  // a click from code: press fully, then let go
  float press_ = 0;
};

}  // namespace rt
