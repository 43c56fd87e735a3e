// A loaded full-screen ad of the simulated network: interstitial, rewarded,
// rewarded interstitial or app-open. Created by AdNetworkClient's loads and
// held by shared pointer; an ad can be shown once. Its events are raised by
// the client (on the frame loop once the client is switched to do so).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/services/ad_types.h"

namespace rt {

class AdNetworkClient;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  enum class State { Ready, Showing, Shown, Destroyed };

  FullScreenAd(AdFormat format, std::string adUnitId, ResponseInfo info, std::shared_ptr<AdNetworkClient*> client);
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  AdFormat format() const { return format_; }
  const std::string& adUnitId() const { return adUnitId_; }
  const ResponseInfo& GetResponseInfo() const { return info_; }
  State state() const { return state_; }
  // Loaded, not shown yet, not destroyed, and its client still runs.
  bool CanShowAd() const { return state_ == State::Ready && *client_ != nullptr; }
  void Destroy() { state_ = State::Destroyed; }

  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;
  Event<const AdError&> OnAdFullScreenContentFailed;

 protected:
  // Asks the client to put the ad on screen; `onReward` runs when a rewarded format is watched to the end.
  void Present(std::function<void(Reward)> onReward);

 private:
  friend class AdNetworkClient;
  AdFormat format_;
  std::string adUnitId_;
  ResponseInfo info_;
  std::shared_ptr<AdNetworkClient*> client_;
  State state_ = State::Ready;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void Show() { Present(nullptr); }
};

class RewardedAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void Show(std::function<void(Reward)> userEarnedReward) { Present(std::move(userEarnedReward)); }
};

class RewardedInterstitialAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void Show(std::function<void(Reward)> userEarnedReward) { Present(std::move(userEarnedReward)); }
};

class AppOpenAd final : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void Show() { Present(nullptr); }
};

}  // namespace rt
