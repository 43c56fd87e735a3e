// The ads manager's interstitial: showing (behind the loading cover), loading and its events.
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

// --- interstitial

void AdsManager::Show_Ad_Inter(LoadingComplete LoadingComplete, bool fakeLoading) {
  // The cover is used only when the network is reachable and an ad is held that can show now. If
  // one of these fails, the caller's callback runs at once and fakeLoading has no effect.
  if (runtime().reachability() != rt::NetworkReachability::NotReachable && Interstitial_High_Ecpm &&
      Interstitial_High_Ecpm->CanShowAd()) {
    // The cover is built on the first call that needs it and reused by later ones, for as long as
    // the reference holds.
    if (!Fake_load) Fake_load = InterAd_Calling::Build(runtime());
    if (InterAd_Calling* cover = Fake_load.get()) {
      // Both fields must be set before the cover opens, because its routine reads them only after
      // the wait. The callback is then the cover's to run, hence the return below.
      cover->Notify = LoadingComplete;
      cover->IsFakeLoading = fakeLoading;
      cover->OpenFake_Loading();
      return;
    }
  }
  if (LoadingComplete) LoadingComplete.Invoke();
}

void AdsManager::ShowInterstitialAd() { InterAd_Show(); }

void AdsManager::InterAd_Show() {
  // Two names differ by one underscore: Interstitial_HighEcpm is the flag that this tier is in
  // use, Interstitial_High_Ecpm is the ad itself.
  if (!isPubnetInitialized || !Interstitial_HighEcpm) return;
  // The local copy keeps the ad alive through Show, even if a callback replaces the member
  // meanwhile.
  std::shared_ptr<rt::InterstitialAd> ad = Interstitial_High_Ecpm;
  if (!ad || !ad->CanShowAd()) return;
  Report(AdEvents::Interstitial_WillDisplay_High_Ecpm);
  InterstitialEventHandlers();  // bound once per ad, at the latest now
  ad->Show();
}

void AdsManager::LoadInterAd() {
  if (!isPubnetInitialized) return;
  if ((Interstitial_High_Ecpm && Interstitial_High_Ecpm->CanShowAd()) || iAdStatus == AdsStatus::Loading) return;
  if (!IsOnline() || !Interstitial_HighEcpm) return;
  // The slot counts as loading from the moment the request is queued, so a
  // second ask in the same frame does not send a second request.
  iAdStatus = AdsStatus::Loading;
  // The manager may be gone by the next frame, so the lambda holds a reference and tests it
  // instead of using a bare this.
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->InterstitialLoadRequest();
  });
}

void AdsManager::InterstitialLoadRequest() {
  rt::AdRequest request;
  // The fallback entry lives as long as the request: either outcome in OnInterstitialLoaded
  // removes it.
  Int_Tier2.Add(rt::Delegate(this, &AdsManager::LoadInterAd));
  iAdStatus = AdsStatus::Loading;
  Report(AdEvents::LoadInterstitial_High_Ecpm);
  Client().LoadInterstitial(
      PUBNET_ID.Intersitial, request,
      [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::InterstitialAd> ad, const rt::LoadAdError* error) {
        if (self) self->OnInterstitialLoaded(std::move(ad), error);
      });
}

void AdsManager::OnInterstitialLoaded(std::shared_ptr<rt::InterstitialAd> ad, const rt::LoadAdError* error) {
  if (!ad || error) {
    Logging::Log("interstitial ad failed to load an ad with error : " + ErrorText(error));
    iAdStatus = AdsStatus::NoInventory;
    Report(AdEvents::Interstitial_NoInventory_High_Ecpm);
    // The flag falls before the fallback runs, so a LoadInterAd called through Int_Tier2 stops at
    // its flag check and sends no new request from inside this callback.
    Interstitial_HighEcpm = false;
    Tier2Ads = true;
    Int_Tier2.Invoke();
    // This request is over: its fallback entry goes with it.
    Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    Invoke("LoadInterAd", kInterstitialReloadSeconds, [this] { LoadInterAd(); });
    ScheduleReArm(kInterstitial);
    return;
  }
  Logging::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  Report(AdEvents::Interstitial_Loaded_High_Ecpm);
  Interstitial_High_Ecpm = std::move(ad);
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->InterstitialEventHandlers();
  });
  iAdStatus = AdsStatus::Loaded;
  Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
  Interstitial_HighEcpm = true;
  Tier2Ads = false;
  _BackOff[kInterstitial].Succeeded();
}

void AdsManager::InterstitialEventHandlers() {
  std::shared_ptr<rt::InterstitialAd> ad = Interstitial_High_Ecpm;
  // Binding is asked for twice, on the frame after loading and again just before showing. This
  // test lets only the first one through, so no event is handled twice for one ad.
  if (!ad || Bound(_BoundInterstitial, ad)) return;
  _BoundInterstitial = ad;
  // The bare pointer serves as an identity that pairs the hold on game time with its release; the
  // handlers never read the ad through it.
  const rt::FullScreenAd* key = ad.get();
  ad->OnAdFullScreenContentOpened.Add(this, "interstitial.opened", [this, key] {
    HoldGameTime(key);
    const bool high = Interstitial_HighEcpm;
    iAdStatus = AdsStatus::NotLoaded;
    if (high) {
      Report(AdEvents::Interstitial_Displayed_High_Ecpm);
      Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    }
  });
  // A shared pointer here would let the ad's own handler keep the ad alive, so the handler holds a
  // weak one and locks it when needed.
  std::weak_ptr<rt::InterstitialAd> weak = ad;
  ad->OnAdFullScreenContentClosed.Add(this, "interstitial.closed", [this, key, weak] {
    ReleaseGameTime(key);
    const bool high = Interstitial_HighEcpm;
    iAdStatus = AdsStatus::NotLoaded;
    if (!high) return;
    // The closed ad goes, not one that may have loaded while it was on screen.
    if (std::shared_ptr<rt::InterstitialAd> closed = weak.lock()) closed->Destroy();
    Report(AdEvents::Interstitial_Closed_High_Ecpm);
    Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    Interstitial_HighEcpm = true;
    Tier2Ads = false;
    // The next ad is requested after a delay, not from within the close event.
    Invoke("LoadInterAd", kInterstitialReloadSeconds, [this] { LoadInterAd(); });
  });
  ad->OnAdFullScreenContentFailed.Add(this, "interstitial.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    Logging::Log("interstitial ad failed to open full screen content with error : " + error.GetMessage());
  });
}
