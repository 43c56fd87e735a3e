/*
 * Swaps the medium and second small banners as the component is enabled and disabled; without an
 * ads manager it does nothing.
 */
#include "game/ads/BigBanner.h"

#include "game/ads/AdsManager.h"

void BigBanner::OnEnable() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->Show_BannerAd_Medium(pos);
    ads->Hide_BannerAd2();
  }
}

void BigBanner::OnDisable() {
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->Hide_BannerAd_Medium();
    ads->Show_BannerAd2();
  }
}
