#include "game/ads/AdsManager.h"
#include "platform/device/device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ads/Analytics_Events.h"
#include "game/ads/Logging.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/services/ad_network_client.h"

namespace {
void Report(AdEvents e) { Analytics_Events::LogSender(e); }
std::string ErrorText(const rt::AdError* error) { return error ? error->GetMessage() : std::string(); }
}  // namespace

void AdsManager::ResetRunState() {
  Instance = nullptr;
  isSmallBannerLoadedFirst = isSmallBannerLoadedSecond = isMediumBannerLoaded = false;
  Logs = false;
  rAdStatus = riAdStatus = iAdStatus = AdsStatus::NotLoaded;
  smallBannerStatus = small2ndBannerStatus = mediumBannerStatus = AdsStatus::NotLoaded;
  Int_Tier2.Reset();
  Interstitial_HighEcpm = true;
  Tier2Ads = false;
  First_Small_Banner_Low_Ecpm.Reset();
  FirstBanner_Medium_Ecpm = true;
  FirstBanner_Low_Ecpm = false;
  Second_Small_banner_Low_Ecpm.Reset();
  SecondBanner_Medium_Ecpm = true;
  SecondBanner_Low_Ecpm = false;
  MediumbannerLowEcpm.Reset();
  Big_Banner_ME = true;
  Big_Banner_LE = false;
  NotifyReward = Delegate_Reward();
  RewardVideo_Tier2.Reset();
  RewardVideo_High_Ecpm = true;
  Tier2Rewarded = false;
}

rt::AdNetworkClient& AdsManager::Client() const { return rt::AdNetworkClient::Get(runtime()); }

bool AdsManager::IsOnline() const {
  const rt::NetworkReachability r = runtime().reachability();
  return r == rt::NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == rt::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// --- creation and start-up

void AdsManager::OnCreate() {
  rt::Device::Of(runtime()).SetSleepTimeout(rt::kSleepNever);
  if (!Instance)
    Instance = this;
  else
    object().Destroy();
  object().KeepAcrossScreens();

  Logging::Log(std::string("isTest  ") + (Test_Ads ? "True" : "False"));
  if (!Test_Ads) {
    PUBNET_ID = Ad_Ids;
  } else {
    rt::AdNetworkClient& c = Client();
    AD_IDs sample;
    sample.Intersitial = c.SampleAdUnitId(rt::AdFormat::Interstitial);
    sample.Rewarded_Ad = c.SampleAdUnitId(rt::AdFormat::Rewarded);
    sample.Interstitial_Rewarded_Ad = c.SampleAdUnitId(rt::AdFormat::RewardedInterstitial);
    sample.AppOpen_Ad = c.SampleAdUnitId(rt::AdFormat::AppOpen);
    const std::string banner = c.SampleAdUnitId(rt::AdFormat::Banner);
    sample.Banner_1_ME = sample.Banner_1_LE = sample.Banner_2_ME = sample.Banner_2_LE = banner;
    sample.Big_Banner_ME = sample.Big_Banner_LE = banner;
    PUBNET_ID = sample;
  }
  _WasOnline = IsOnline();
}

void AdsManager::OnStart() {
  Invoke("Pubnet_Init", 1.0f, [this] { Pubnet_Init(); });
}

void AdsManager::OnUpdate() {
  // A game that was offline when the ads were armed asked for nothing; once
  // it is back online every format asks again (each refuses what its own
  // guards catch, so nothing is asked twice).
  const bool online = IsOnline();
  if (online && !_WasOnline && isPubnetInitialized) {
    Logging::Log("Back online: loading ads.");
    LoadEveryFormat();
  }
  _WasOnline = online;
}

void AdsManager::Pubnet_Init() {
  Report(AdEvents::Initializing);
  Client().Initialize([self = rt::Ref<AdsManager>(this)](const rt::InitializationStatus& status) {
    if (self) self->OnInitializationComplete(status);
  });
}

void AdsManager::OnInitializationComplete(const rt::InitializationStatus& status) {
  for (const auto& [className, adapter] : status.getAdapterStatusMap()) {
    if (adapter.state == rt::AdapterState::NotReady) {
      Logging::Log("KTR -> Adapter: " + adapter.description + " not ready.Name=" + className);
    } else if (adapter.state == rt::AdapterState::Ready) {
      Report(AdEvents::Initialized);
      MediationAdapterConsent(className);
    }
  }
}

void AdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  if (AdapterClassname.find("ExampleClass") != std::string::npos) ArmAds();
  if (AdapterClassname.find("MobileAds") != std::string::npos) ArmAds();
}

void AdsManager::ArmAds() {
  isPubnetInitialized = true;
  LoadEveryFormat();
  Client().AppStateChanged.Add(this, &AdsManager::OnAppStateChanged);
}

void AdsManager::LoadEveryFormat() {
  LoadAppOpenAd();
  Load_Banner1();
  Load_Banner2();
  Load_M_Banner();
  LoadInterAd();
  LoadRewardedInterstitial();
  LoadRewarded_Ad();
}

// --- interstitial and banners: their slots and statics are declared; the
// loaders and show steps come with the interstitial and banner work.

void AdsManager::LoadInterAd() {}
void AdsManager::Load_Banner1() {}
void AdsManager::Load_Banner2() {}
void AdsManager::Load_M_Banner() {}

void AdsManager::Show_Ad_Inter(LoadingComplete LoadingComplete, bool /*fakeLoading*/) {
  // No interstitial can be ready yet: the caller goes on at once.
  LoadingComplete.Invoke();
}

void AdsManager::ShowInterstitialAd() {}
void AdsManager::Show_BannerAd1() {}
void AdsManager::Hide_BannerAd1() {}
void AdsManager::Show_BannerAd2() {}
void AdsManager::Hide_BannerAd2() {}
void AdsManager::Show_BannerAd_Medium(rt::AdPosition) {}
void AdsManager::Hide_BannerAd_Medium() {}

// --- reward requests

void AdsManager::Show_Ad_Reward(Delegate_Reward _delegate) {
  if (a == 0) {
    ShowRewardedAd(_delegate);
    a = 1;
  } else if (a == 1) {
    ShowRewardedInterstitialAd(_delegate);
    a = 0;
  }
}

bool AdsManager::IsRewardAdReady() {
  return (rewardBasedVideo && rewardBasedVideo->CanShowAd()) ||
         (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded);
}

void AdsManager::RunRewardStep() {
  if (NotifyReward.empty()) return;
  if (NotifyReward.liveCount() == 0) {
    // The player left the caller's screen while the video played.
    Logging::Log("Reward step dropped: its caller has gone.");
    return;
  }
  NotifyReward.Invoke();
}

// --- rewarded ad

void AdsManager::ShowRewardedAd(Delegate_Reward _delegate) {
  if (RewardVideo_High_Ecpm) {
    NotifyReward = _delegate;
    Report(AdEvents::ShowRewarded_Ad_High_Ecpm);
    if (rewardBasedVideo && rewardBasedVideo->CanShowAd()) {
      Report(AdEvents::Rewarded_Ad_WillDisplay_High_Ecpm);
      rewardBasedVideo->Show([self = rt::Ref<AdsManager>(this)](rt::Reward) {
        if (self) self->OnRewardedEarned();
      });
    }
  } else if (Tier2Rewarded) {
    NotifyReward = _delegate;
  }
}

void AdsManager::OnRewardedEarned() {
  if (!RewardVideo_High_Ecpm) return;
  Report(AdEvents::RewardedInterstitialAdReward_H_ECPM);
  RunRewardStep();
  RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
}

void AdsManager::LoadRewarded_Ad() {
  if (!isPubnetInitialized) return;
  if (rewardBasedVideo && rewardBasedVideo->CanShowAd()) return;
  if (rAdStatus == AdsStatus::Loading) return;
  if (!IsOnline() || !RewardVideo_High_Ecpm) return;
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedLoadRequest();
  });
}

void AdsManager::RewardedLoadRequest() {
  rt::AdRequest request;
  RewardVideo_Tier2.Add(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
  Report(AdEvents::LoadRewarded_Ad_High_Ecpm);
  rAdStatus = AdsStatus::Loading;
  Client().LoadRewarded(PUBNET_ID.Rewarded_Ad, request,
                        [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::RewardedAd> ad, const rt::LoadAdError* error) {
                          if (self) self->OnRewardedLoaded(std::move(ad), error);
                        });
}

void AdsManager::OnRewardedLoaded(std::shared_ptr<rt::RewardedAd> ad, const rt::LoadAdError* error) {
  if (!ad || error) {
    Logging::Log("Rewarded ad failed to load an ad with error : " + ErrorText(error));
    if (RewardVideo_High_Ecpm) {
      rAdStatus = AdsStatus::NoInventory;
      RewardVideo_High_Ecpm = false;
      Report(AdEvents::Rewarded_Ad_NoInventory_High_Ecpm);
      Tier2Rewarded = true;
      RewardVideo_Tier2.Invoke();
      // The fallback tier has no loader of its own: come back to the first
      // tier after a back-off instead of staying without rewarded ads.
      ScheduleRewardedReArm();
    }
    return;
  }
  Logging::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
  Report(AdEvents::Rewarded_Ad_Loaded_High_Ecpm);
  rewardBasedVideo = std::move(ad);
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedEventHandlers();
  });
  if (RewardVideo_High_Ecpm) {
    RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
    rAdStatus = AdsStatus::Loaded;
    Tier2Rewarded = false;
    _RewardedRetries = 0;
  }
}

void AdsManager::RewardedEventHandlers() {
  std::shared_ptr<rt::RewardedAd> ad = rewardBasedVideo;
  if (!ad) return;
  ad->OnAdFullScreenContentOpened.Add(this, "rewarded.opened", [this] {
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      rAdStatus = AdsStatus::NotLoaded;
      Report(AdEvents::Rewarded_Ad_Displayed_High_Ecpm);
    }
    Logging::Log("Rewarded ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "rewarded.closed", [this] {
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::Rewarded_Ad_Closed_High_Ecpm);
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      rAdStatus = AdsStatus::NotLoaded;
      rewardBasedVideo.reset();
      LoadRewarded_Ad();
    }
    Logging::Log("Rewarded ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed.Add(this, "rewarded.failed", [this](const rt::AdError& error) {
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::RewardedInterstitialNoInventory_H_ECPM);
      rAdStatus = AdsStatus::NotLoaded;
    }
    Logging::Log("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
  });
}

void AdsManager::ScheduleRewardedReArm() {
  const rt::Settings& s = settings();
  const float first = s.Float("ads.rewardedRetry.firstSeconds", 4.0f);
  const float factor = s.Float("ads.rewardedRetry.factor", 2.0f);
  const float cap = s.Float("ads.rewardedRetry.maxSeconds", 240.0f);
  const float delay = std::min(cap, first * std::pow(factor, static_cast<float>(std::min(_RewardedRetries, 30))));
  ++_RewardedRetries;
  char line[96];
  std::snprintf(line, sizeof line, "Rewarded ad: first tier again in %.1f s", static_cast<double>(delay));
  Logging::Log(line);
  CancelInvoke("ReArm_Rewarded");
  Invoke("ReArm_Rewarded", delay, [this] { ReArm_Rewarded(); });
}

void AdsManager::ReArm_Rewarded() {
  RewardVideo_High_Ecpm = true;
  Tier2Rewarded = false;
  LoadRewarded_Ad();
}

// --- rewarded interstitial

void AdsManager::ShowRewardedInterstitialAd(Delegate_Reward _delegate) {
  NotifyReward = _delegate;
  Report(AdEvents::ShowRewardedInterstitialAd_H_ECPM);
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) {
    rewardedInterstitialAd->Show([self = rt::Ref<AdsManager>(this)](rt::Reward reward) {
      if (self) self->userEarnedRewardCallback(reward);
    });
  }
}

void AdsManager::userEarnedRewardCallback(rt::Reward) { Report(AdEvents::RewardedInterstitialAdReward_H_ECPM); }

void AdsManager::LoadRewardedInterstitial() {
  if (!isPubnetInitialized) return;
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) return;
  if (riAdStatus == AdsStatus::Loading || !IsOnline()) return;
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedInterstitialLoadRequest();
  });
}

void AdsManager::RewardedInterstitialLoadRequest() {
  rt::AdRequest request;
  Report(AdEvents::LoadRewardedInterstitialAd_H_ECPM);
  riAdStatus = AdsStatus::Loading;
  Client().LoadRewardedInterstitial(
      PUBNET_ID.Interstitial_Rewarded_Ad, request,
      [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::RewardedInterstitialAd> ad, const rt::LoadAdError* error) {
        if (self) self->OnRewardedInterstitialLoaded(std::move(ad), error);
      });
}

void AdsManager::OnRewardedInterstitialLoaded(std::shared_ptr<rt::RewardedInterstitialAd> ad,
                                              const rt::LoadAdError* error) {
  if (!ad || error) {
    Logging::Log("rewarded interstitial ad failed to load an ad with error : " + ErrorText(error));
    Report(AdEvents::RewardedInterstitialNoInventory_H_ECPM);
    riAdStatus = AdsStatus::NoInventory;
    return;
  }
  Logging::Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  rewardedInterstitialAd = std::move(ad);
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedInterstitialEventHandlers();
  });
  rewardedInterstitialHighECPMLoaded = true;
}

void AdsManager::RewardedInterstitialEventHandlers() {
  std::shared_ptr<rt::RewardedInterstitialAd> ad = rewardedInterstitialAd;
  if (!ad) return;
  ad->OnAdFullScreenContentOpened.Add(this, "rewardedInterstitial.opened", [this] {
    Report(AdEvents::RewardedInterstitialAdDisplayed_H_ECPM);
    riAdStatus = AdsStatus::NotLoaded;
    Logging::Log("Rewarded interstitial ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "rewardedInterstitial.closed", [this] {
    rewardedInterstitialHighECPMLoaded = false;
    riAdStatus = AdsStatus::NotLoaded;
    Report(AdEvents::RewardedInterstitialAdClosed_H_ECPM);
    RunRewardStep();
    LoadRewardedInterstitial();
    Logging::Log("Rewarded interstitial ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed.Add(this, "rewardedInterstitial.failed", [this](const rt::AdError& error) {
    riAdStatus = AdsStatus::NotLoaded;
    Logging::Log("Rewarded interstitial ad failed to open full screen content with error : " + error.GetMessage());
  });
}

// --- app-open ad

void AdsManager::LoadAppOpenAd() {
  if (!isPubnetInitialized || appOpenAd) return;
  if (!IsOnline()) return;
  rt::AdRequest request;
  Client().LoadAppOpen(PUBNET_ID.AppOpen_Ad, App_Orientation, request,
                       [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::AppOpenAd> ad, const rt::LoadAdError* error) {
                         if (!self) return;
                         if (error) {
                           Logging::Log("Failed to load the ad. (reason: " + error->ToString() + ")");
                           return;
                         }
                         self->appOpenAd = std::move(ad);
                       });
}

void AdsManager::OnAppStateChanged(rt::AppState state) {
  if (state == rt::AppState::Foreground) ShowAppOpenAd();
}

void AdsManager::ShowAppOpenAd() {
  if (!isPubnetInitialized || !appOpenAd || isShowingAd) return;
  AppOpenEventHandlers();
  appOpenAd->Show();
}

void AdsManager::AppOpenEventHandlers() {
  std::shared_ptr<rt::AppOpenAd> ad = appOpenAd;
  ad->OnAdFullScreenContentOpened.Add(this, "appOpen.opened", [this] {
    Logging::Log("Displayed app open ad");
    isShowingAd = true;
    Logging::Log("App open ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "appOpen.closed", [this] {
    Logging::Log("Closed app open ad");
    appOpenAd.reset();
    isShowingAd = false;
    Invoke("LoadAppOpenAd", 2.0f, [this] { LoadAppOpenAd(); });
  });
  ad->OnAdFullScreenContentFailed.Add(this, "appOpen.failed", [this](const rt::AdError& error) {
    Logging::Log("Failed to present the ad (reason: " + error.GetMessage() + ")");
    appOpenAd.reset();
    Invoke("LoadAppOpenAd", 2.0f, [this] { LoadAppOpenAd(); });
  });
}
