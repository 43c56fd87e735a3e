/*
 * Keeps one banner's state and reports changes to the network client through a shared slot holding
 * a client pointer. When that pointer is null, calls still update the view and simply notify
 * nobody. LoadAd passes on shared_from_this(), so the view must already be owned by a shared_ptr.
 */
#include "platform/services/banner_view.h"

#include <stdexcept>

#include "platform/services/ad_network_client.h"

namespace rt {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position,
                       std::shared_ptr<AdNetworkClient*> client)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), client_(std::move(client)) {}

void BannerView::Check() const {
  if (destroyed_) throw std::logic_error("banner view " + adUnitId_ + " was destroyed");
}

void BannerView::LoadAd(const AdRequest& request) {
  Check();
  if (AdNetworkClient* client = *client_) client->LoadBanner(shared_from_this(), request);
}

void BannerView::Show() {
  Check();
  visible_ = true;
  Changed();
}

void BannerView::Hide() {
  Check();
  visible_ = false;
  Changed();
}

void BannerView::SetPosition(AdPosition position) {
  Check();
  position_ = position;
  Changed();
}

void BannerView::Destroy() {
  // Destroy skips Check, so a repeated call does not throw.
  destroyed_ = true;
  visible_ = false;
  Changed();
}

void BannerView::Changed() {
  if (AdNetworkClient* client = *client_) client->BannersChanged();
}

}  // namespace rt
