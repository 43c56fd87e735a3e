// The presenter of headless runs: an ad is on screen for its length of real
// time and then counts as watched to the end. Tests press its close button or
// skip to the end.
#pragma once

#include "platform/services/ad_presenter.h"

namespace rt {

class HeadlessAdPresenter : public AdPresenter {
 public:
  void Show(const AdPresentation& ad, double realTime, std::function<void(AdPresentationEnd)> ended) override;
  bool showing() const override { return showing_; }
  void Update(double realTime) override;

  // --- what the drawn presenter would show
  const AdPresentation& current() const { return ad_; }
  float remaining() const;          // seconds of the countdown left
  bool closeButtonShown() const override;  // the close button has appeared

  // --- test hooks
  // Presses the close button: ends the ad early. False when no ad is on
  // screen or its close button has not appeared yet.
  bool CloseEarly() override;
  // Lets the ad run to its end at once. False when no ad is on screen.
  bool WatchToEnd();

 private:
  void End(AdPresentationEnd how);
  AdPresentation ad_;
  std::function<void(AdPresentationEnd)> ended_;
  double start_ = 0;
  double now_ = 0;
  bool showing_ = false;
};

}  // namespace rt
