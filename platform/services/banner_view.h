// A banner of the simulated network: created at a size and position, loaded
// with a request, shown, hidden and moved. A new view is visible; loading does
// not change that. The client draws a view that is visible and loaded. The
// device's safe area leaves out the room of a visible view from the moment
// its load is asked for (a load that fails gives the room back), so the
// screen does not jump under the player's finger when the banner lands. Operations on a
// destroyed view throw std::logic_error.
#pragma once

#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/services/ad_types.h"

namespace rt {

class AdNetworkClient;

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position, std::shared_ptr<AdNetworkClient*> client);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void SetPosition(AdPosition position);
  void Destroy();

  const std::string& adUnitId() const { return adUnitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  bool loading() const { return loading_; }
  bool destroyed() const { return destroyed_; }
  const ResponseInfo& GetResponseInfo() const { return info_; }

  Event<> OnBannerAdLoaded;
  Event<const LoadAdError&> OnBannerAdLoadFailed;
  Event<> OnAdFullScreenContentOpened;
  Event<> OnAdFullScreenContentClosed;

 private:
  friend class AdNetworkClient;
  void Check() const;
  void Changed();  // tells the client what it shows has changed
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  std::shared_ptr<AdNetworkClient*> client_;
  ResponseInfo info_;
  bool visible_ = true;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
};

}  // namespace rt
