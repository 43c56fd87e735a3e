// How a full-screen ad reaches the player: drawn over the game with a
// countdown and a close button (the window), or only timed (headless runs and
// tests). The ad network client owns one presenter and advances it once per
// frame with the runtime's real time, so an ad keeps counting down while game
// time is frozen.
#pragma once

#include <functional>

#include "platform/services/ad_types.h"

namespace rt {

struct AdPresentation {
  AdFormat format = AdFormat::Interstitial;
  float seconds = 5;         // length of the ad; watched to the end once this has run
  float closeableAfter = 0;  // the close button appears after this long
};

enum class AdPresentationEnd { WatchedToEnd, ClosedEarly };

class AdPresenter {
 public:
  virtual ~AdPresenter() = default;
  // Puts the ad on screen at `realTime`; `ended` is called once when it leaves.
  virtual void Show(const AdPresentation& ad, double realTime, std::function<void(AdPresentationEnd)> ended) = 0;
  virtual bool showing() const = 0;
  // The ad's close button has appeared.
  virtual bool closeButtonShown() const = 0;
  // The player pressed the close button: ends the ad early. False when no ad
  // is on screen or its close button has not appeared yet.
  virtual bool CloseEarly() = 0;
  // Called by the client every frame with the runtime's real time.
  virtual void Update(double realTime) = 0;
};

}  // namespace rt
