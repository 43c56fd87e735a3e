/*
 * Passes a loaded ad to its client to be shown.
 */
#include "platform/services/full_screen_ad.h"

#include "platform/services/ad_network_client.h"

namespace rt {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId, ResponseInfo info,
                           std::shared_ptr<AdNetworkClient*> client)
    : format_(format), adUnitId_(std::move(adUnitId)), info_(std::move(info)), client_(std::move(client)) {}

void FullScreenAd::Present(std::function<void(Reward)> onReward) {
  // When the shared client pointer is null nothing is shown and `onReward` is dropped.
  // shared_from_this needs the ad to be owned by a shared_ptr already.
  if (AdNetworkClient* client = *client_) client->Present(shared_from_this(), std::move(onReward));
}

}  // namespace rt
