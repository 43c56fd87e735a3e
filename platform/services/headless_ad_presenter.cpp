/*
 * Times an ad against the clock value passed in. Show starts it, and running out, closing early
 * and skipping all finish through End. The countdown and close button go by the time of the last
 * Show or Update, so they stand still between updates.
 */
#include "platform/services/headless_ad_presenter.h"

#include <algorithm>

#include "platform/core/clock.h"

namespace rt {

void HeadlessAdPresenter::Show(const AdPresentation& ad, double realTime,
                               std::function<void(AdPresentationEnd)> ended) {
  ad_ = ad;
  ended_ = std::move(ended);
  start_ = now_ = realTime;
  showing_ = true;
}

void HeadlessAdPresenter::Update(double realTime) {
  now_ = realTime;
  // The epsilon lets a frame that falls short of the length by a rounding error still end the ad.
  if (showing_ && now_ - start_ + kTimeEpsilon >= ad_.seconds) End(AdPresentationEnd::WatchedToEnd);
}

float HeadlessAdPresenter::remaining() const {
  return showing_ ? std::max(0.0f, ad_.seconds - static_cast<float>(now_ - start_)) : 0.0f;
}

bool HeadlessAdPresenter::closeButtonShown() const {
  return showing_ && now_ - start_ + kTimeEpsilon >= ad_.closeableAfter;
}

bool HeadlessAdPresenter::CloseEarly() {
  if (!closeButtonShown()) return false;
  End(AdPresentationEnd::ClosedEarly);
  return true;
}

bool HeadlessAdPresenter::WatchToEnd() {
  if (!showing_) return false;
  End(AdPresentationEnd::WatchedToEnd);
  return true;
}

void HeadlessAdPresenter::End(AdPresentationEnd how) {
  showing_ = false;
  // Detached before the call, so the callback may start the next ad with Show.
  auto ended = std::move(ended_);
  ended_ = nullptr;
  if (ended) ended(how);
}

}  // namespace rt
