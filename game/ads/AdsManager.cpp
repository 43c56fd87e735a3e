// The ads manager: its run state, creation and start-up (consent, network
// start, arming every format), the one back-off every format shares, and game
// time held under full-screen ads. The formats live in AdsManager_*.cpp.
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
#include "platform/services/consent_client.h"
#include "game/ads/AdsManagerShared.h"

using namespace ads_detail;

// Puts the static state back to its starting values, since it outlives any one manager and a
// second game in the same process would inherit it. The high and medium tier flags go to true and
// the lower ones to false, so each tiered format begins at its first tier.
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
  ConsentOver = false;
}

// Consent may end before or after the manager starts. Before OnStart only the flag is set, and
// OnStart reads it; afterwards the network start is scheduled from here.
void AdsManager::ConsentStepOver() {
  ConsentOver = true;
  if (AdsManager* m = Instance.get(); m && m->_Started) m->StartNetworkSoon();
}

// An Unknown status counts as permission; once the status is known, the consent client's answer
// decides.
bool AdsManager::MayRequestAds() const {
  const rt::ConsentClient& consent = rt::ConsentClient::Get(runtime());
  return consent.consentStatus() == rt::ConsentStatus::Unknown || consent.CanRequestAds();
}

rt::AdNetworkClient& AdsManager::Client() const { return rt::AdNetworkClient::Get(runtime()); }

bool AdsManager::IsOnline() const {
  const rt::NetworkReachability r = runtime().reachability();
  return r == rt::NetworkReachability::ReachableViaCarrierDataNetwork ||
         r == rt::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// --- creation and start-up

void AdsManager::OnCreate() {
  // Whichever way the game starts (the consent screen, a level opened
  // directly, autoplay), every ad callback and so every reward step runs on
  // the frame loop.
  Client().SetRaiseAdEventsOnFrameLoop(true);
  rt::Device::Of(runtime()).SetSleepTimeout(rt::kSleepNever);
  if (!Instance) {
    Instance = this;
    // Looks the manager up through Instance at each call instead of capturing this, so the hook
    // does nothing while Instance is empty.
    GameManager::ShowInterstitial = [] {
      if (AdsManager* ads = AdsManager::Instance.get()) ads->Show_Ad_Inter({}, false);
    };
  } else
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
    // Both tiers of each banner get the same sample unit, so in test mode falling back to the
    // lower tier asks for the same id again.
    sample.Banner_1_ME = sample.Banner_1_LE = sample.Banner_2_ME = sample.Banner_2_LE = banner;
    sample.Big_Banner_ME = sample.Big_Banner_LE = banner;
    PUBNET_ID = sample;
  }
  // Gives OnUpdate its starting point: a game that starts online does not take its first frame for
  // a return of the network.
  _WasOnline = IsOnline();
}

void AdsManager::OnStart() {
  _Started = true;
  if (!WaitForConsent || ConsentOver) StartNetworkSoon();
}

// OnStart and ConsentStepOver can both get here; the flag lets the first one schedule Pubnet_Init
// and turns later calls away.
void AdsManager::StartNetworkSoon() {
  if (_NetworkDue) return;
  _NetworkDue = true;
  Invoke("Pubnet_Init", 1.0f, [this] { Pubnet_Init(); });
}

void AdsManager::OnUpdate() {
  // A game that was offline when the ads were armed asked for nothing; once
  // it is back online every format asks again (each refuses what its own
  // guards catch, so nothing is asked twice).
  // A format waiting out its back-off because the network was gone does not
  // wait any longer either.
  const bool online = IsOnline();
  if (online && !_WasOnline && isPubnetInitialized) {
    Logging::Log("Back online: loading ads.");
    // Goes before the general load: it cancels the pending waits and puts those formats back on
    // their first tier. LoadEveryFormat then also reaches the formats that had no wait running.
    ReArmWaitingNow();
    LoadEveryFormat();
  }
  _WasOnline = online;
}

void AdsManager::OnDestroy() {
  // Never leave the game frozen behind an ad whose manager has gone.
  _Holding.clear();
  _AdHold.Release();
}

// Consent is read when the delayed call runs, not when it was queued. A refusal leaves _NetworkDue
// set, so StartNetworkSoon does not schedule another try for this manager.
void AdsManager::Pubnet_Init() {
  if (!MayRequestAds()) {
    Logging::Log("Consent: ads may not be requested; the ad network is not started this run.");
    return;
  }
  Report(AdEvents::Initializing);
  // The answer can come after the manager has gone, so the callback holds a Ref and drops the
  // result when it is empty.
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

// Matches by part of the class name: a ready adapter whose name contains neither text does not arm
// the ads.
void AdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  if (AdapterClassname.find("ExampleClass") != std::string::npos) ArmAds();
  if (AdapterClassname.find("MobileAds") != std::string::npos) ArmAds();
}

void AdsManager::ArmAds() {
  // Asked again because consent may have changed while the network was starting.
  if (!MayRequestAds()) return;
  // Until this is set, OnUpdate ignores a return of the network, so the first loads come from
  // here.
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

// --- one back-off for every format

const char* AdsManager::SlotName(Slot slot) {
  // These texts also form the names of the re-arm timers, so they must differ from slot to slot,
  // or cancelling one slot's timer would cancel another's.
  switch (slot) {
    case kInterstitial: return "Interstitial";
    case kRewarded: return "Rewarded ad";
    case kRewardedInterstitial: return "Rewarded interstitial";
    case kAppOpen: return "App open ad";
    case kBanner1: return "First small banner";
    case kBanner2: return "Second small banner";
    case kMediumBanner: return "Medium banner";
    case kSlots: break;
  }
  return "";
}

// NextDelay counts a failure as well as giving the wait, so each call here lengthens the back-off
// up to its limit.
void AdsManager::ScheduleReArm(Slot slot) {
  const float delay = _BackOff[slot].NextDelay(settings());
  char line[128];
  std::snprintf(line, sizeof line, "%s: first tier again in %.1f s", SlotName(slot), static_cast<double>(delay));
  Logging::Log(line);
  _ReArmDue[slot] = true;
  const std::string name = std::string("ReArm ") + SlotName(slot);
  // Leaves one timer per slot: a further failure replaces the pending wait instead of adding a
  // second load.
  CancelInvoke(name);
  Invoke(name, delay, [this, slot] { ReArm(slot); });
}

void AdsManager::ReArm(Slot slot) {
  // Cleared before the load, so that a wait scheduled during the load keeps its mark.
  _ReArmDue[slot] = false;
  switch (slot) {
    case kInterstitial:
      // The tier flags go back before the load is asked for, so that it starts from the first
      // tier. Rewarded interstitial and app open have no tier flags to reset here.
      Interstitial_HighEcpm = true;
      Tier2Ads = false;
      LoadInterAd();
      break;
    case kRewarded:
      RewardVideo_High_Ecpm = true;
      Tier2Rewarded = false;
      LoadRewarded_Ad();
      break;
    case kRewardedInterstitial: LoadRewardedInterstitial(); break;
    case kAppOpen: LoadAppOpenAd(); break;
    case kBanner1:
      FirstBanner_Medium_Ecpm = true;
      FirstBanner_Low_Ecpm = false;
      Load_Banner1();
      break;
    case kBanner2:
      SecondBanner_Medium_Ecpm = true;
      SecondBanner_Low_Ecpm = false;
      Load_Banner2();
      break;
    case kMediumBanner:
      Big_Banner_ME = true;
      Big_Banner_LE = false;
      Load_M_Banner();
      break;
    case kSlots: break;
  }
}

void AdsManager::ReArmWaitingNow() {
  for (int i = 0; i < kSlots; ++i) {
    if (!_ReArmDue[i]) continue;
    const Slot slot = static_cast<Slot>(i);
    // The name must match the one built in ScheduleReArm exactly; otherwise the old timer would
    // still fire and reset the tiers in the middle of a later load.
    CancelInvoke(std::string("ReArm ") + SlotName(slot));
    _BackOff[i].Succeeded();  // the failures were the network's, not the formats'
    ReArm(slot);
  }
}

// --- game time under full-screen ads

void AdsManager::HoldGameTime(const void* ad) {
  // Each ad is listed once, by address, so a repeated call for the same ad still needs just one
  // release.
  if (std::find(_Holding.begin(), _Holding.end(), ad) != _Holding.end()) return;
  _Holding.push_back(ad);
  _AdHold.Take(runtime(), "full-screen ad");
}

void AdsManager::ReleaseGameTime(const void* ad) {
  auto it = std::find(_Holding.begin(), _Holding.end(), ad);
  // An ad that holds nothing, or was already released, changes nothing.
  if (it == _Holding.end()) return;
  _Holding.erase(it);
  // With A and B both listed, releasing A leaves B and time stays held; releasing B empties the
  // list and lets time run.
  if (_Holding.empty()) _AdHold.Release();
}

void AdsManager::NoVideoNow() {
  Logging::Log("Reward request: no video to show.");
  // Built at the first need and then reused; its canvas is kept across screens, so the same notice
  // serves later ones.
  if (!Notice) Notice = AdNotice::Build(runtime());
  if (AdNotice* n = Notice.get()) n->Show(kNoVideoText);
}
