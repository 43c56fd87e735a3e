// The presenter of the window (and of headless runs that draw): the ad is a
// dark full-screen card drawn over the game and its interface, with the "Ad"
// title, what kind of ad it is, a countdown and a progress bar, and a close
// button once the ad may be closed. The taps (on the close button, and kept
// from the game below) and the back key are the ad network client's ad layer
// (AdScreenLayer), whichever presenter shows the ad. Timing and test hooks
// are the headless presenter's.
//
// It also draws the banner views the client has on screen, each a light card
// with an "Ad" badge at the view's place, over the interface and under any
// full-screen ad.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/services/headless_ad_presenter.h"

namespace rt {

class Runtime;
class RenderContext;

class DrawnAdPresenter : public HeadlessAdPresenter {
 public:
  // Needs the runtime's render system (drawing) and input queue (taps).
  explicit DrawnAdPresenter(Runtime& runtime);
  ~DrawnAdPresenter() override;

  // Where the close button sits, in output pixels (the input queue's space).
  Rect closeButtonRect() const;
  // "Reward in 12", "Ad ends in 3", ...
  std::string countdownText() const;

  static constexpr int kOverlayOrder = 1000;  // above the interface overlay
  static constexpr int kBannerOrder = 900;    // above the interface, under full-screen ads

 private:
  void Draw(RenderContext& ctx) const;
  void DrawBanners(RenderContext& ctx) const;
  Vec2 outputSize() const;

  Runtime& runtime_;
  Living overlayOwner_;
};

// Adds the drawn presenter to the runtime's ad network client when there is
// a render system to draw with; false (the headless one stays) otherwise.
bool UseDrawnAdPresenter(Runtime& runtime);

}  // namespace rt
