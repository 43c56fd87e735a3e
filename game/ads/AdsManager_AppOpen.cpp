// The ads manager's app-open ad: loading, showing on return to the foreground, events.
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "game/ads/AdNotice.h"
#include "game/ads/Analytics_Events.h"
#include "game/ads/InterAd_Calling.h"
#include "game/ads/Logging.h"
#include "game/state/GameManager.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/services/ad_network_client.h"
#include "game/ads/AdsManagerShared.h"

using namespace ads_detail;

// --- app-open ad

void AdsManager::LoadAppOpenAd() {
  // An ad already held blocks a new request, so a loaded ad is not replaced before it is shown;
  // the close and failure handlers must empty the field first.
  if (!isPubnetInitialized || appOpenAd) return;
  if (!IsOnline()) return;
  rt::AdRequest request;
  Client().LoadAppOpen(PUBNET_ID.AppOpen_Ad, App_Orientation, request,
                       [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::AppOpenAd> ad, const rt::LoadAdError* error) {
                         // The answer can arrive after the manager has gone, so the handle is
                         // tested before any member is touched.
                         if (!self) return;
                         // A missing ad counts as a failure even without an error, which is why
                         // the log text tests the pointer again.
                         if (error || !ad) {
                           Logging::Log("Failed to load the ad. (reason: " + (error ? error->ToString() : std::string()) + ")");
                           self->ScheduleReArm(kAppOpen);
                           return;
                         }
                         self->appOpenAd = std::move(ad);
                         self->_BackOff[kAppOpen].Succeeded();
                       });
}

void AdsManager::OnAppStateChanged(rt::AppState state) {
  if (state == rt::AppState::Foreground) ShowAppOpenAd();
}

void AdsManager::ShowAppOpenAd() {
  if (!isPubnetInitialized || !appOpenAd || isShowingAd) return;
  // Handlers go on before Show, so the opened event finds its listener and the hold on game time
  // begins with the ad.
  AppOpenEventHandlers();
  appOpenAd->Show();
}

void AdsManager::AppOpenEventHandlers() {
  std::shared_ptr<rt::AppOpenAd> ad = appOpenAd;
  // The raw pointer serves purely as an identity for the hold. Capturing the shared pointer
  // instead would make the ad own itself through its own handlers.
  const rt::FullScreenAd* key = ad.get();
  ad->OnAdFullScreenContentOpened.Add(this, "appOpen.opened", [this, key] {
    HoldGameTime(key);
    Logging::Log("Displayed app open ad");
    isShowingAd = true;
    Logging::Log("App open ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "appOpen.closed", [this, key] {
    ReleaseGameTime(key);
    Logging::Log("Closed app open ad");
    // Dropping the shown ad comes before the delayed reload, because LoadAppOpenAd returns at once
    // while the field is set.
    appOpenAd.reset();
    isShowingAd = false;
    Invoke("LoadAppOpenAd", kAppOpenReloadSeconds, [this] { LoadAppOpenAd(); });
  });
  ad->OnAdFullScreenContentFailed.Add(this, "appOpen.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    Logging::Log("Failed to present the ad (reason: " + error.GetMessage() + ")");
    appOpenAd.reset();
    // The failed ad is given up and a fresh one is requested after two seconds of game time,
    // without going through the back-off that failed loads use.
    Invoke("LoadAppOpenAd", kAppOpenReloadSeconds, [this] { LoadAppOpenAd(); });
  });
}
