// What a full-screen ad puts over the game while it is up, however it is
// presented (drawn in a window, or only timed headless):
// - an interface layer that takes every tap, so nothing below it hears one;
// - the ad's close button as a tap target of that layer, so a tap on it goes
//   the way of every tap (through the interface and the input journal) and a
//   replay closes the ad where the player did;
// - the back key: while the ad is up Back is the ad's alone. It closes the ad
//   where the close button is showing, and otherwise does nothing; it is
//   never kept for after the ad.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/services/tap_blocker.h"

namespace rt {

class Runtime;
class Object;

// Where a full-screen ad's close button sits on a screen of `screen` output
// pixels: a 48 dp square near the top right corner (pixels, y down).
Rect AdCloseButtonRect(Vec2 screen);

class AdScreenLayer {
 public:
  explicit AdScreenLayer(Runtime& runtime) : runtime_(runtime), blocker_(runtime) {}
  ~AdScreenLayer() { Close(); }
  AdScreenLayer(const AdScreenLayer&) = delete;
  AdScreenLayer& operator=(const AdScreenLayer&) = delete;

  // Puts the layer up; `close` runs when the close button is tapped, or Back
  // is pressed, while the button shows.
  void Open(std::function<void()> close);
  // Every frame while the ad is up: whether its close button shows.
  void Update(bool closeShown);
  void Close();
  bool open() const { return blocker_.open(); }
  // The close button's tap target (null while the layer is down).
  Object* closeTarget() const { return close_.get(); }

 private:
  void PressClose();
  Runtime& runtime_;
  TapBlocker blocker_;
  Ref<Object> close_;
  std::unique_ptr<Living> backOwner_;  // the back handler lives as long as this
  std::function<void()> onClose_;
  bool closeShown_ = false;
};

}  // namespace rt
