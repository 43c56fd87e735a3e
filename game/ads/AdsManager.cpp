/*
 * Loads, shows and reloads the game's ads: full-screen formats, two small banners and a medium
 * one. OnStart leads through Pubnet_Init and the adapter report to ArmAds, which starts the loads;
 * their callbacks set the status and tier flags that later loads and shows test. A failed load
 * moves a banner to its low tier or hands the slot to ScheduleReArm, which tries again after a
 * growing wait. Full-screen ads share one hold on game time, and a reward step travels with its ad
 * in _Shows until it is paid or dropped.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "game/ads/AdNotice.h"
#include "game/ads/Analytics_Events.h"
#include "game/ads/InterAd_Calling.h"
#include "game/ads/Logging.h"
#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/services/ad_network_client.h"

namespace {
void Report(AdEvents e) { Analytics_Events::LogSender(e); }
// A load can fail with a null ad and no error object, so a null error gives an empty text here.
std::string ErrorText(const rt::AdError* error) { return error ? error->GetMessage() : std::string(); }

// The interstitial is asked for again this long (game time) after a close or a failed load.
constexpr float kInterstitialReloadSeconds = 3.0f;
// The app-open ad is asked for again this long (game time) after it closes or fails to show.
constexpr float kAppOpenReloadSeconds = 2.0f;
}  // namespace

// The state reset here is static and outlives a manager, so a process that runs several games in a
// row has to call this before it builds the next one. With the old Instance still set, the new
// manager would take itself for a duplicate in OnCreate and destroy its object.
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
  // Whichever way the game starts (the consent screen, a level opened
  // directly, autoplay), every ad callback and so every reward step runs on
  // the frame loop.
  Client().SetRaiseAdEventsOnFrameLoop(true);
  rt::Device::Of(runtime()).SetSleepTimeout(rt::kSleepNever);
  if (!Instance)
    Instance = this;
  else
    object().Destroy();
  object().KeepAcrossScreens();

  Logging::Log(std::string("isTest  ") + (Test_Ads ? "True" : "False"));
  // PUBNET_ID is what the load requests read, so this choice decides between the configured units
  // and the client's sample units for the whole run.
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
    // One sample banner id serves both tiers of all three banner slots, so in test mode a fall
    // from medium to low asks for the same unit again.
    sample.Banner_1_ME = sample.Banner_1_LE = sample.Banner_2_ME = sample.Banner_2_LE = banner;
    sample.Big_Banner_ME = sample.Big_Banner_LE = banner;
    PUBNET_ID = sample;
  }
  // Gives OnUpdate a true starting point: a game that starts online is not taken for one that has
  // just come back online.
  _WasOnline = IsOnline();
}

void AdsManager::OnStart() {
  Invoke("Pubnet_Init", 1.0f, [this] { Pubnet_Init(); });
}

void AdsManager::OnUpdate() {
  // A game that was offline when the ads were armed asked for nothing; once
  // it is back online every format asks again (each refuses what its own
  // guards catch, so nothing is asked twice).
  // A format waiting out its back-off because the network was gone does not
  // wait any longer either.
  const bool online = IsOnline();
  // Acts on the change from offline to online, not on being online, so it runs for one frame per
  // reconnection. Before arming there is nothing to repeat, since ArmAds starts the loads itself.
  if (online && !_WasOnline && isPubnetInitialized) {
    Logging::Log("Back online: loading ads.");
    // Waiting slots go first because ReArm puts their tier flags back to the first tier.
    // LoadEveryFormat leaves the flags as they are, so on its own it would be refused by a closed
    // rewarded tier or would ask for a banner's low tier.
    ReArmWaitingNow();
    LoadEveryFormat();
  }
  _WasOnline = online;
}

void AdsManager::OnDestroy() {
  // Never leave the game frozen behind an ad whose manager has gone.
  if (!_Holding.empty()) runtime().SetTimeScale(_HeldTimeScale);
  _Holding.clear();
}

// The callback holds a Ref and tests it instead of using a bare this, so an answer that arrives
// after the manager has gone is dropped. The load requests and next-frame calls below follow the
// same pattern.
void AdsManager::Pubnet_Init() {
  Report(AdEvents::Initializing);
  Client().Initialize([self = rt::Ref<AdsManager>(this)](const rt::InitializationStatus& status) {
    if (self) self->OnInitializationComplete(status);
  });
}

// Initialisation is judged adapter by adapter: one that is not ready is just logged, while a ready
// one is reported and passed on by class name, which decides whether the ads are armed.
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

// The match is a case-sensitive search for a piece of the name, so a package prefix in front of it
// does not matter. A ready adapter whose name has neither piece arms nothing.
void AdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
  if (AdapterClassname.find("ExampleClass") != std::string::npos) ArmAds();
  if (AdapterClassname.find("MobileAds") != std::string::npos) ArmAds();
}

void AdsManager::ArmAds() {
  // Set before the loads start, because the full-screen loaders return at once while it is false.
  isPubnetInitialized = true;
  LoadEveryFormat();
  // From here on a return to the foreground can show the app-open ad.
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
  // These names appear in the log and also form the timer names in ScheduleReArm and
  // ReArmWaitingNow, so two slots must not share one: cancelling one slot's timer would then
  // cancel the other's.
  switch (slot) {
    case kInterstitial: return "Interstitial";
    case kRewarded: return "Rewarded ad";
    case kRewardedInterstitial: return "Rewarded interstitial";
    case kAppOpen: return "App open ad";
    case kBanner1: return "First small banner";
    case kBanner2: return "Second small banner";
    case kMediumBanner: return "Medium banner";
    // kSlots is the number of slots and not a slot itself; it falls through to the empty name.
    case kSlots: break;
  }
  return "";
}

// Called when a slot has no further tier to try. NextDelay also counts the failure, so a call here
// lengthens the next wait: with the fallback settings the third failure in a row waits 4 × 2 × 2 =
// 16 s.
void AdsManager::ScheduleReArm(Slot slot) {
  const float delay = _BackOff[slot].NextDelay(settings());
  char line[128];
  std::snprintf(line, sizeof line, "%s: first tier again in %.1f s", SlotName(slot), static_cast<double>(delay));
  Logging::Log(line);
  // Marks the slot as waiting, so that ReArmWaitingNow can cut the wait short when the network
  // returns.
  _ReArmDue[slot] = true;
  const std::string name = std::string("ReArm ") + SlotName(slot);
  // Drops a timer still pending for this slot, so the newest failure sets the wait and the slot is
  // not re-armed twice.
  CancelInvoke(name);
  Invoke(name, delay, [this, slot] { ReArm(slot); });
}

void AdsManager::ReArm(Slot slot) {
  // Cleared before the load starts: a load that failed during the call would mark the slot again,
  // and clearing afterwards would wipe that mark.
  _ReArmDue[slot] = false;
  switch (slot) {
    case kInterstitial:
      // LoadInterAd refuses while this flag is false, which is how a failed load leaves it. The
      // flags therefore have to be put back before the call, and the same goes for the rewarded ad
      // below.
      Interstitial_HighEcpm = true;
      Tier2Ads = false;
      LoadInterAd();
      break;
    case kRewarded:
      RewardVideo_High_Ecpm = true;
      Tier2Rewarded = false;
      LoadRewarded_Ad();
      break;
    // This format and the app-open ad have no tier flags to put back, so asking again is enough.
    case kRewardedInterstitial: LoadRewardedInterstitial(); break;
    case kAppOpen: LoadAppOpenAd(); break;
    case kBanner1:
      // Load_Banner1 tests the medium flag first, so setting it sends the slot back to the
      // better-paid unit even when the low tier was the last one tried. The other two banners work
      // alike.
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
    // Slots that are not waiting keep their failure count and tier; the caller asks them to load
    // separately.
    if (!_ReArmDue[i]) continue;
    const Slot slot = static_cast<Slot>(i);
    // Uses the same name that ScheduleReArm built. A timer left running would re-arm the slot a
    // second time later on.
    CancelInvoke(std::string("ReArm ") + SlotName(slot));
    _BackOff[i].Succeeded();  // the failures were the network's, not the formats'
    ReArm(slot);
  }
}

// --- game time under full-screen ads

void AdsManager::HoldGameTime(const void* ad) {
  // An ad is listed once however often it reports that it opened, so a single release is enough to
  // let go of it.
  if (std::find(_Holding.begin(), _Holding.end(), ad) != _Holding.end()) return;
  // Only the first ad saves the scale, since a second one would save the 0 set by the first. With
  // a scale of 1, ad A opens (1 saved, 0 set), B opens, A closes (still 0), B closes and the scale
  // is 1 again.
  if (_Holding.empty()) {
    _HeldTimeScale = time().timeScale;
    runtime().SetTimeScale(0);
  }
  // The address serves as an identity and is compared, not dereferenced, so the list does not keep
  // an ad alive.
  _Holding.push_back(ad);
}

void AdsManager::ReleaseGameTime(const void* ad) {
  auto it = std::find(_Holding.begin(), _Holding.end(), ad);
  // An ad that failed before it opened was not listed; leaving here keeps its failure from
  // changing the time scale.
  if (it == _Holding.end()) return;
  _Holding.erase(it);
  if (_Holding.empty()) runtime().SetTimeScale(_HeldTimeScale);
}

void AdsManager::NoVideoNow() {
  Logging::Log("Reward request: no video to show.");
  // The notice is built on first need and reused afterwards; if its object has gone, the Ref is
  // empty and a new one is built.
  if (!Notice) Notice = AdNotice::Build(runtime());
  if (AdNotice* n = Notice.get()) n->Show(kNoVideoText);
}

// --- interstitial

void AdsManager::Show_Ad_Inter(LoadingComplete LoadingComplete, bool fakeLoading) {
  // The caller's next step must run whether or not there is an ad. With an ad ready the step is
  // handed to the loading cover; otherwise it is invoked at the bottom straight away, so the
  // player is not held up.
  if (runtime().reachability() != rt::NetworkReachability::NotReachable && Interstitial_High_Ecpm &&
      Interstitial_High_Ecpm->CanShowAd()) {
    if (!Fake_load) Fake_load = InterAd_Calling::Build(runtime());
    if (InterAd_Calling* cover = Fake_load.get()) {
      // The step now belongs to the cover, which is why this branch returns: falling through would
      // invoke it here as well.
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
  // Interstitial_HighEcpm is false from a failed load until ReArm, and nothing is shown in that
  // time.
  if (!isPubnetInitialized || !Interstitial_HighEcpm) return;
  // The local copy keeps the ad alive through Show even if a handler replaces or clears the member
  // meanwhile.
  std::shared_ptr<rt::InterstitialAd> ad = Interstitial_High_Ecpm;
  if (!ad || !ad->CanShowAd()) return;
  Report(AdEvents::Interstitial_WillDisplay_High_Ecpm);
  InterstitialEventHandlers();  // bound once per ad, at the latest now
  ad->Show();
}

void AdsManager::LoadInterAd() {
  if (!isPubnetInitialized) return;
  // A showable ad is kept instead of being replaced, and a request under way is not doubled. This
  // is what lets timers, reconnection and ReArm all call this method without knowing the slot's
  // state.
  if ((Interstitial_High_Ecpm && Interstitial_High_Ecpm->CanShowAd()) || iAdStatus == AdsStatus::Loading) return;
  if (!IsOnline() || !Interstitial_HighEcpm) return;
  // The slot counts as loading from the moment the request is queued, so a
  // second ask in the same frame does not send a second request.
  iAdStatus = AdsStatus::Loading;
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->InterstitialLoadRequest();
  });
}

void AdsManager::InterstitialLoadRequest() {
  rt::AdRequest request;
  // Registers the fallback for this one request. Both the success and the failure path remove it
  // again, so entries do not pile up from request to request.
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
  // Either sign counts as a failure: a missing ad or an error object.
  if (!ad || error) {
    Logging::Log("interstitial ad failed to load an ad with error : " + ErrorText(error));
    iAdStatus = AdsStatus::NoInventory;
    Report(AdEvents::Interstitial_NoInventory_High_Ecpm);
    // Closes the slot: LoadInterAd and InterAd_Show both test this flag.
    Interstitial_HighEcpm = false;
    Tier2Ads = true;
    Int_Tier2.Invoke();
    // This request is over: its fallback entry goes with it.
    Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    Invoke("LoadInterAd", kInterstitialReloadSeconds, [this] { LoadInterAd(); });
    // This is what opens the slot again: when the wait is over, ReArm sets Interstitial_HighEcpm
    // and asks for a new ad.
    ScheduleReArm(kInterstitial);
    return;
  }
  Logging::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  Report(AdEvents::Interstitial_Loaded_High_Ecpm);
  Interstitial_High_Ecpm = std::move(ad);
  // Binding waits for the next frame. If the ad is shown before that, InterAd_Show binds the
  // handlers itself, and the Bound test makes the later call do nothing.
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->InterstitialEventHandlers();
  });
  iAdStatus = AdsStatus::Loaded;
  Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
  Interstitial_HighEcpm = true;
  Tier2Ads = false;
  // Ends the row of failures, so the next one waits the first delay again and not a grown one.
  _BackOff[kInterstitial].Succeeded();
}

void AdsManager::InterstitialEventHandlers() {
  std::shared_ptr<rt::InterstitialAd> ad = Interstitial_High_Ecpm;
  // Reached both from the frame after a load and from InterAd_Show. Without the test the second
  // call would attach the handlers again.
  if (!ad || Bound(_BoundInterstitial, ad)) return;
  _BoundInterstitial = ad;
  // Identifies the ad in the hold list. Capturing the shared pointer in the ad's own handlers
  // would make the ad keep itself alive.
  const rt::FullScreenAd* key = ad.get();
  ad->OnAdFullScreenContentOpened.Add(this, "interstitial.opened", [this, key] {
    HoldGameTime(key);
    const bool high = Interstitial_HighEcpm;
    // The ad is being used up, so the slot no longer counts as loaded.
    iAdStatus = AdsStatus::NotLoaded;
    if (high) {
      Report(AdEvents::Interstitial_Displayed_High_Ecpm);
      Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    }
  });
  // Weak for the same reason as the bare key: a handler stored in the ad must not own it.
  std::weak_ptr<rt::InterstitialAd> weak = ad;
  ad->OnAdFullScreenContentClosed.Add(this, "interstitial.closed", [this, key, weak] {
    // Comes before the tier test below, so game time starts again even when that test ends the
    // handler early.
    ReleaseGameTime(key);
    const bool high = Interstitial_HighEcpm;
    iAdStatus = AdsStatus::NotLoaded;
    // The flag is false when a later load has failed in the meantime; the pending ReArm then
    // brings the next request, not the timer below.
    if (!high) return;
    // The closed ad goes, not one that may have loaded while it was on screen.
    if (std::shared_ptr<rt::InterstitialAd> closed = weak.lock()) closed->Destroy();
    Report(AdEvents::Interstitial_Closed_High_Ecpm);
    Int_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadInterAd));
    Interstitial_HighEcpm = true;
    Tier2Ads = false;
    // The timer runs on game time, which is why the hold has to be released first; while another
    // ad still holds the time, the wait stands still too.
    Invoke("LoadInterAd", kInterstitialReloadSeconds, [this] { LoadInterAd(); });
  });
  ad->OnAdFullScreenContentFailed.Add(this, "interstitial.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    Logging::Log("interstitial ad failed to open full screen content with error : " + error.GetMessage());
  });
}

// --- banners

namespace {
// A new view of a slot takes the slot's wanted visibility and place.
void Place(rt::BannerView& view, bool shown, rt::AdPosition pos) {
  // A hidden view gets no position here: the show methods hand the position over when the banner
  // is wanted again.
  if (shown) {
    view.Show();
    view.SetPosition(pos);
  } else {
    view.Hide();
  }
}
// The view a slot is replacing stops at once (its pending load is dropped).
void Replace(std::shared_ptr<rt::BannerView>& field, std::shared_ptr<rt::BannerView> view) {
  // The comparison covers the case that the slot already holds this view, which must not be
  // destroyed just before it is stored again.
  if (field && field != view) field->Destroy();
  field = std::move(view);
}
}  // namespace

// Runs up to twice for one attempt. The medium tier is asked first; if that fails, its handler
// switches the flags and invokes the fallback list, which calls this method again and lands in the
// low branch. If low fails as well, ScheduleReArm takes over.
void AdsManager::Load_Banner1() {
  if (isSmallBannerLoadedFirst || smallBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  if (FirstBanner_Medium_Ecpm) {
    Replace(SmallBanner_L_Medium_Ecpm, Client().CreateBannerView(PUBNET_ID.Banner_1_ME, rt::AdSize::Banner(), banner1));
    // Applies the last wish of the game, so a banner hidden while the request runs does not pop up
    // when the new view is made.
    Place(*SmallBanner_L_Medium_Ecpm, _BannerShown[0], banner1);
    rt::AdRequest request;
    First_Small_Banner_Low_Ecpm.Add(rt::Delegate(this, &AdsManager::Load_Banner1));
    // The method reads the member when it runs, so the handlers go to the view the slot holds in
    // that frame.
    Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
      if (self) self->Banner1MediumHandlers();
    });
    Logging::Log("Loading banner ad.");
    smallBannerStatus = AdsStatus::Loading;  // one request at a time
    SmallBanner_L_Medium_Ecpm->LoadAd(request);
  } else if (FirstBanner_Low_Ecpm) {
    // The medium view stays in its own member; Show_Banner1 picks between the two by the tier
    // flags.
    Replace(SmallBanner_L_Low_ECPM, Client().CreateBannerView(PUBNET_ID.Banner_1_LE, rt::AdSize::Banner(), banner1));
    Place(*SmallBanner_L_Low_ECPM, _BannerShown[0], banner1);
    rt::AdRequest request;
    Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
      if (self) self->Banner1LowHandlers();
    });
    Logging::Log("Loading banner ad.");
    smallBannerStatus = AdsStatus::Loading;  // one request at a time
    SmallBanner_L_Low_ECPM->LoadAd(request);
  }
}

void AdsManager::Banner1MediumHandlers() {
  std::shared_ptr<rt::BannerView> view = SmallBanner_L_Medium_Ecpm;
  if (!view) return;
  view->OnBannerAdLoaded.Add(this, "banner1.medium.loaded", [this] {
    // Once the slot has moved on to the low tier, a late answer from the medium view must not
    // change its state.
    if (!FirstBanner_Medium_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    First_Small_Banner_Low_Ecpm.Remove(rt::Delegate(this, &AdsManager::Load_Banner1));
    isSmallBannerLoadedFirst = true;
    FirstBanner_Medium_Ecpm = true;
    FirstBanner_Low_Ecpm = false;
    _BackOff[kBanner1].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "banner1.medium.failed", [this](const rt::LoadAdError& error) {
    if (FirstBanner_Medium_Ecpm) {
      // The status has to leave Loading before the fallback is invoked, because Load_Banner1 turns
      // away a slot that is still loading.
      smallBannerStatus = AdsStatus::NoInventory;
      isSmallBannerLoadedFirst = false;
      // Both flags change before the Invoke below, since they steer Load_Banner1 into its low
      // branch; with the old values it would request the medium unit again.
      FirstBanner_Medium_Ecpm = false;
      FirstBanner_Low_Ecpm = true;
      First_Small_Banner_Low_Ecpm.Invoke();
      // The low tier has no further fallback, so the entry added for the medium request goes as
      // soon as it has been used.
      First_Small_Banner_Low_Ecpm.Remove(rt::Delegate(this, &AdsManager::Load_Banner1));
    }
    Logging::Log("Banner view failed to load an ad with error : " + error.GetMessage());
  });
}

void AdsManager::Banner1LowHandlers() {
  std::shared_ptr<rt::BannerView> view = SmallBanner_L_Low_ECPM;
  if (!view) return;
  view->OnBannerAdLoaded.Add(this, "banner1.low.loaded", [this] {
    if (!FirstBanner_Low_Ecpm) return;
    smallBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedFirst = true;
    // The flags stay on low after a success, so that Show_Banner1 shows the view that really has
    // an ad.
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
    _BackOff[kBanner1].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "banner1.low.failed", [this](const rt::LoadAdError&) {
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
    // The back-off counts here, after both tiers have failed. A medium failure alone costs no
    // wait, since the low tier is asked at once.
    ScheduleReArm(kBanner1);
  });
}

// Takes the same path through medium, low and back-off as Load_Banner1, but attaches the handlers
// directly and not a frame later.
void AdsManager::Load_Banner2() {
  if (isSmallBannerLoadedSecond || small2ndBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  if (SecondBanner_Medium_Ecpm) {
    Replace(SmallBanner_R_Medium_Ecpm, Client().CreateBannerView(PUBNET_ID.Banner_2_ME, rt::AdSize::Banner(), banner2));
    Place(*SmallBanner_R_Medium_Ecpm, _BannerShown[1], banner2);
    rt::AdRequest request;
    Second_Small_banner_Low_Ecpm.Add(rt::Delegate(this, &AdsManager::Load_Banner2));
    Banner2MediumHandlers();
    // Set before LoadAd: the handlers are already attached, so a result reported during the call
    // must be able to overwrite Loading.
    small2ndBannerStatus = AdsStatus::Loading;  // one request at a time
    SmallBanner_R_Medium_Ecpm->LoadAd(request);
  } else if (SecondBanner_Low_Ecpm) {
    Replace(SmallBanner_R_Low_ECPM, Client().CreateBannerView(PUBNET_ID.Banner_2_LE, rt::AdSize::Banner(), banner2));
    Place(*SmallBanner_R_Low_ECPM, _BannerShown[1], banner2);
    rt::AdRequest request;
    Banner2LowHandlers();
    small2ndBannerStatus = AdsStatus::Loading;  // one request at a time
    SmallBanner_R_Low_ECPM->LoadAd(request);
  }
}

void AdsManager::Banner2MediumHandlers() {
  // Needs no null test, unlike the first banner's handlers: Load_Banner2 calls this right after it
  // has stored and used the view.
  std::shared_ptr<rt::BannerView> view = SmallBanner_R_Medium_Ecpm;
  view->OnBannerAdLoaded.Add(this, "banner2.medium.loaded", [this] {
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    Second_Small_banner_Low_Ecpm.Remove(rt::Delegate(this, &AdsManager::Load_Banner2));
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = true;
    SecondBanner_Low_Ecpm = false;
    _BackOff[kBanner2].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "banner2.medium.failed", [this](const rt::LoadAdError&) {
    if (!SecondBanner_Medium_Ecpm) return;
    // Status and flags change before the Invoke, because Load_Banner2 runs inside it and reads
    // them all.
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    Second_Small_banner_Low_Ecpm.Invoke();
    Second_Small_banner_Low_Ecpm.Remove(rt::Delegate(this, &AdsManager::Load_Banner2));
  });
}

void AdsManager::Banner2LowHandlers() {
  std::shared_ptr<rt::BannerView> view = SmallBanner_R_Low_ECPM;
  view->OnBannerAdLoaded.Add(this, "banner2.low.loaded", [this] {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::Loaded;
    isSmallBannerLoadedSecond = true;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    Second_Small_banner_Low_Ecpm.Remove(rt::Delegate(this, &AdsManager::Load_Banner2));
    _BackOff[kBanner2].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "banner2.low.failed", [this](const rt::LoadAdError&) {
    if (!SecondBanner_Low_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
    // With both tiers used up, the slot rests until ReArm starts it from medium again.
    ScheduleReArm(kBanner2);
  });
}

void AdsManager::Load_M_Banner() {
  if (isMediumBannerLoaded || mediumBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  // Points at the member of the tier being loaded, so the request and the placing below are
  // written once for both tiers.
  std::shared_ptr<rt::BannerView>* field = nullptr;
  if (Big_Banner_ME) {
    MediumbannerLowEcpm.Add(rt::Delegate(this, &AdsManager::Load_M_Banner));
    Report(AdEvents::MediumBanner_Load_MediumEcpm);
    Replace(MediumBannerMediumEcpm,
            Client().CreateBannerView(PUBNET_ID.Big_Banner_ME, rt::AdSize::MediumRectangle(), rt::AdPosition::BottomLeft));
    field = &MediumBannerMediumEcpm;
    Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
      if (self) self->MediumBannerMediumHandlers();
    });
  } else if (Big_Banner_LE) {
    Report(AdEvents::MediumBanner_Load_LowEcpm);
    Replace(MediumBannerLowEcpm,
            Client().CreateBannerView(PUBNET_ID.Big_Banner_LE, rt::AdSize::MediumRectangle(), rt::AdPosition::BottomLeft));
    field = &MediumBannerLowEcpm;
    Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
      if (self) self->MediumBannerLowHandlers();
    });
  } else {
    // With neither tier flag set there is nothing to request, and the status must not be left at
    // Loading.
    return;
  }
  // Its own reference keeps the view alive for the steps below, even if a result reported by
  // LoadAd makes the slot replace it.
  std::shared_ptr<rt::BannerView> view = *field;
  rt::AdRequest request;
  mediumBannerStatus = AdsStatus::Loading;  // one request at a time
  view->LoadAd(request);
  // Hidden until a panel asks for it, unless one is open right now.
  if (_BannerShown[2])
    Place(*view, true, _MediumPos);
  else
    view->Hide();
}

void AdsManager::MediumBannerMediumHandlers() {
  std::shared_ptr<rt::BannerView> view = MediumBannerMediumEcpm;
  if (!view) return;
  view->OnBannerAdLoaded.Add(this, "medium.medium.loaded", [this] {
    if (!Big_Banner_ME) return;
    mediumBannerStatus = AdsStatus::Loaded;
    Report(AdEvents::MediumBanner_Loaded_MediumEcpm);
    MediumbannerLowEcpm.Remove(rt::Delegate(this, &AdsManager::Load_M_Banner));
    isMediumBannerLoaded = true;
    _BackOff[kMediumBanner].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "medium.medium.failed", [this](const rt::LoadAdError&) {
    if (!Big_Banner_ME) return;
    // Any value but Loading will do here: it lets Load_M_Banner pass its guard when the fallback
    // list calls it three steps further down.
    mediumBannerStatus = AdsStatus::NotLoaded;
    Report(AdEvents::MediumBanner_NoInventory_MediumEcpm);
    Big_Banner_ME = false;
    Big_Banner_LE = true;
    isMediumBannerLoaded = false;
    MediumbannerLowEcpm.Invoke();
    MediumbannerLowEcpm.Remove(rt::Delegate(this, &AdsManager::Load_M_Banner));
  });
  view->OnAdFullScreenContentOpened.Add(this, "medium.medium.opened", [this] {
    if (Big_Banner_ME) {
      Report(AdEvents::MediumBanner_Displayed_MediumEcpm);
      MediumbannerLowEcpm.Remove(rt::Delegate(this, &AdsManager::Load_M_Banner));
    }
    Logging::Log("Banner view full screen content opened.");
  });
  view->OnAdFullScreenContentClosed.Add(this, "medium.medium.closed", [this] {
    // Remove is also called when the entry may already be gone, since the loaded handler takes it
    // out first.
    MediumbannerLowEcpm.Remove(rt::Delegate(this, &AdsManager::Load_M_Banner));
    Logging::Log("Banner view full screen content closed.");
  });
}

void AdsManager::MediumBannerLowHandlers() {
  std::shared_ptr<rt::BannerView> view = MediumBannerLowEcpm;
  if (!view) return;
  view->OnBannerAdLoaded.Add(this, "medium.low.loaded", [this] {
    if (!Big_Banner_LE) return;
    Report(AdEvents::MediumBanner_Loaded_LowEcpm);
    mediumBannerStatus = AdsStatus::Loaded;
    // Load_M_Banner tests this flag first, so the slot sends no further request once a banner has
    // loaded.
    isMediumBannerLoaded = true;
    _BackOff[kMediumBanner].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "medium.low.failed", [this](const rt::LoadAdError&) {
    if (!Big_Banner_LE) return;
    Report(AdEvents::MediumBanner_NoInventory_LowEcpm);
    mediumBannerStatus = AdsStatus::NotLoaded;
    isMediumBannerLoaded = false;
    // The next attempt starts from medium: ReArm resets both flags before it loads.
    ScheduleReArm(kMediumBanner);
  });
  view->OnAdFullScreenContentOpened.Add(this, "medium.low.opened", [this] {
    if (Big_Banner_LE) Report(AdEvents::MediumBanner_Displayed_LowEcpm);
  });
}

void AdsManager::Show_BannerAd1() { Show_Banner1(); }
void AdsManager::Hide_BannerAd1() {
  // Records the wish as well as hiding the views. Without it a view created by a later load would
  // be shown by Place although the game had hidden the banner.
  _BannerShown[0] = false;
  Hide_Banner1();
}
void AdsManager::Show_BannerAd2() { Show_Banner2(); }
void AdsManager::Hide_BannerAd2() {
  _BannerShown[1] = false;
  Hide_Banner2();
}
void AdsManager::Show_BannerAd_Medium(rt::AdPosition ad_pos) { ShowMediumBanner(ad_pos); }
void AdsManager::Hide_BannerAd_Medium() {
  _BannerShown[2] = false;
  HideMediumBannerEvent();
}

namespace {
// Handles both tiers because the flags may have changed since a view was shown, so the one on
// screen need not belong to the current tier. A slot that has not loaded a tier yet passes null
// for it.
void HideBoth(const std::shared_ptr<rt::BannerView>& medium, const std::shared_ptr<rt::BannerView>& low) {
  try {
    if (medium) medium->Hide();
    if (low) low->Hide();
  } catch (const std::exception&) {
    // The client refused (a destroyed view): the banner is simply not there.
  }
}
void ShowAt(const std::shared_ptr<rt::BannerView>& view, rt::AdPosition pos) {
  // No view yet is not an error: the wish stands in _BannerShown, and the loader applies it when
  // it creates the view.
  if (!view) return;
  view->Hide();
  view->Show();
  view->SetPosition(pos);
}
}  // namespace

// These touch the views and leave _BannerShown alone. Show_Banner1 and Show_Banner2 rely on that,
// as they call them right after setting it to true.
void AdsManager::Hide_Banner1() { HideBoth(SmallBanner_L_Medium_Ecpm, SmallBanner_L_Low_ECPM); }
void AdsManager::Hide_Banner2() { HideBoth(SmallBanner_R_Medium_Ecpm, SmallBanner_R_Low_ECPM); }
void AdsManager::HideMediumBannerEvent() { HideBoth(MediumBannerMediumEcpm, MediumBannerLowEcpm); }

void AdsManager::Show_Banner1() {
  // Recorded before the early return, so a banner asked for before the ads are armed appears once
  // its view is created.
  _BannerShown[0] = true;
  try {
    // Takes both tiers down first, so the view of the tier not in use cannot stay up beside the
    // one shown next.
    Hide_Banner1();
    if (!isPubnetInitialized) return;
    if (FirstBanner_Medium_Ecpm)
      ShowAt(SmallBanner_L_Medium_Ecpm, banner1);
    else if (FirstBanner_Low_Ecpm)
      ShowAt(SmallBanner_L_Low_ECPM, banner1);
  } catch (const std::exception&) {
  }
}

void AdsManager::Show_Banner2() {
  _BannerShown[1] = true;
  try {
    Hide_Banner2();
    if (!isPubnetInitialized) return;
    if (SecondBanner_Medium_Ecpm)
      ShowAt(SmallBanner_R_Medium_Ecpm, banner2);
    else if (SecondBanner_Low_Ecpm)
      ShowAt(SmallBanner_R_Low_ECPM, banner2);
  } catch (const std::exception&) {
  }
}

void AdsManager::ShowMediumBanner(rt::AdPosition pos) {
  _BannerShown[2] = true;
  // Kept for Load_M_Banner: a view created while the panel is open goes to the place the panel
  // asked for.
  _MediumPos = pos;
  try {
    if (!isPubnetInitialized) return;
    if (Big_Banner_ME) {
      // The show event is reported when there is a view to show; without one just the wish and the
      // position are kept.
      if (MediumBannerMediumEcpm) {
        Report(AdEvents::MediumBanner_Show_MediumEcpm);
        ShowAt(MediumBannerMediumEcpm, pos);
      }
    } else if (Big_Banner_LE) {
      if (MediumBannerLowEcpm) {
        Report(AdEvents::MediumBanner_Show_LowEcpm);
        ShowAt(MediumBannerLowEcpm, pos);
      }
    }
  } catch (const std::exception&) {
  }
}

// --- reward requests

void AdsManager::Show_Ad_Reward(Delegate_Reward _delegate) {
  // The formats take turns; a turn that falls on a format with nothing to
  // show goes to the other one when that one can, and when neither can the
  // player is told so.
  const bool rewardedReady = RewardVideo_High_Ecpm && rewardBasedVideo && rewardBasedVideo->CanShowAd();
  // Besides the ad itself the loaded flag must be set: the close handler clears the flag but
  // leaves the pointer, so a used ad would otherwise still be considered.
  const bool interstitialReady = rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded &&
                                 rewardedInterstitialAd->CanShowAd();
  int turn = a;
  // The two swaps cannot undo each other: the first needs the interstitial to be ready, the second
  // needs it not to be.
  if (turn == 0 && !rewardedReady && interstitialReady) turn = 1;
  if (turn == 1 && !interstitialReady && rewardedReady) turn = 0;
  if (turn == 0) {
    ShowRewardedAd(_delegate);
    // The next turn follows from the format used, not from the one that was due. If turn 0 was
    // swapped to 1, a becomes 0 again and the next request tries the rewarded ad first.
    a = 1;
  } else if (turn == 1) {
    ShowRewardedInterstitialAd(_delegate);
    a = 0;
  }
  if (!rewardedReady && !interstitialReady) NoVideoNow();
}

bool AdsManager::IsRewardAdReady() {
  return (rewardBasedVideo && rewardBasedVideo->CanShowAd()) ||
         (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded);
}

AdsManager::RewardShow* AdsManager::FindShow(const rt::FullScreenAd* ad) {
  // The result points into _Shows and goes stale when the list changes, so callers copy the step
  // before they forget the entry or run the step.
  for (RewardShow& s : _Shows)
    if (s.ad.lock().get() == ad) return &s;
  return nullptr;
}

void AdsManager::ForgetShow(const rt::FullScreenAd* ad) {
  // Also sweeps out entries whose ad no longer exists, so shows that ended without a close or
  // failure event do not pile up.
  _Shows.erase(std::remove_if(_Shows.begin(), _Shows.end(),
                              [ad](const RewardShow& s) {
                                std::shared_ptr<rt::FullScreenAd> held = s.ad.lock();
                                return !held || held.get() == ad;
                              }),
               _Shows.end());
}

void AdsManager::RunRewardStep(const Delegate_Reward& step) {
  // An empty delegate means the caller asked for no step, which is not worth a log line; a step
  // whose targets have all gone is logged and dropped below.
  if (step.empty()) return;
  if (step.liveCount() == 0) {
    // The player left the caller's screen while the video played.
    Logging::Log("Reward step dropped: its caller has gone.");
    return;
  }
  step.Invoke();
}

// --- rewarded ad

void AdsManager::ShowRewardedAd(Delegate_Reward _delegate) {
  if (RewardVideo_High_Ecpm) {
    NotifyReward = _delegate;
    Report(AdEvents::ShowRewarded_Ad_High_Ecpm);
    std::shared_ptr<rt::RewardedAd> ad = rewardBasedVideo;
    if (ad && ad->CanShowAd()) {
      Report(AdEvents::Rewarded_Ad_WillDisplay_High_Ecpm);
      RewardedEventHandlers();  // bound once per ad, at the latest now
      // Clears an entry left from an earlier attempt with the same ad, so FindShow cannot find the
      // old step and pay that one.
      ForgetShow(ad.get());
      // The step is stored with its ad because NotifyReward is overwritten by the next request. It
      // is stored before Show, since the failure handler looks for the entry to decide whether the
      // player must be told.
      _Shows.push_back({ad, _delegate});
      std::weak_ptr<rt::RewardedAd> weak = ad;
      ad->Show([self = rt::Ref<AdsManager>(this), weak](rt::Reward) {
        // Both the manager and the ad must still exist; the weak pointer keeps the callback from
        // prolonging the ad's life.
        if (std::shared_ptr<rt::RewardedAd> shown = weak.lock(); self && shown) self->OnRewardedEarned(shown);
      });
    }
  } else if (Tier2Rewarded) {
    NotifyReward = _delegate;
  }
}

void AdsManager::OnRewardedEarned(const std::shared_ptr<rt::RewardedAd>& ad) {
  // The video was watched to the end: it pays its own step, once, whatever
  // has happened to the loading tiers since it started.
  Report(AdEvents::RewardedInterstitialAdReward_H_ECPM);
  if (RewardShow* show = FindShow(ad.get()); show && !show->paid) {
    // Marked as paid before the step runs, so a second reward callback, even one arriving during
    // the step, pays nothing.
    show->earned = show->paid = true;
    // A copy, because the step may ask for another ad; that changes _Shows and would leave the
    // pointer dangling.
    const Delegate_Reward step = show->step;
    RunRewardStep(step);
  }
  RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
}

void AdsManager::LoadRewarded_Ad() {
  if (!isPubnetInitialized) return;
  // The three tests turn away a slot that already has an ad, one that is waiting for an answer,
  // and one that is offline or closed after a failure.
  if (rewardBasedVideo && rewardBasedVideo->CanShowAd()) return;
  if (rAdStatus == AdsStatus::Loading) return;
  if (!IsOnline() || !RewardVideo_High_Ecpm) return;
  rAdStatus = AdsStatus::Loading;  // from the moment it is queued: one request at a time
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedLoadRequest();
  });
}

void AdsManager::RewardedLoadRequest() {
  rt::AdRequest request;
  // Pairs with the Remove calls in OnRewardedLoaded, one on success and one on failure.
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
      // Closes the rewarded slot: LoadRewarded_Ad refuses and Show_Ad_Reward counts the ad as not
      // ready, until ReArm sets the flag again.
      RewardVideo_High_Ecpm = false;
      Report(AdEvents::Rewarded_Ad_NoInventory_High_Ecpm);
      Tier2Rewarded = true;
      RewardVideo_Tier2.Invoke();
      // This request is over: its fallback entry goes with it.
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      ScheduleReArm(kRewarded);
    } else {
      rAdStatus = AdsStatus::NoInventory;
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
    _BackOff[kRewarded].Succeeded();
  }
}

void AdsManager::RewardedEventHandlers() {
  std::shared_ptr<rt::RewardedAd> ad = rewardBasedVideo;
  // The frame after the load and ShowRewardedAd both come here; the second call for the same ad
  // ends at this test.
  if (!ad || Bound(_BoundRewarded, ad)) return;
  _BoundRewarded = ad;
  const rt::FullScreenAd* key = ad.get();
  // Each handler looks after its own ad: one that has loaded since (the
  // network came back during the video, say) is left alone.
  ad->OnAdFullScreenContentOpened.Add(this, "rewarded.opened", [this, key] {
    HoldGameTime(key);
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      // The status describes the slot's current ad, so it changes only if that is still the ad
      // which opened.
      if (rewardBasedVideo.get() == key) rAdStatus = AdsStatus::NotLoaded;
      Report(AdEvents::Rewarded_Ad_Displayed_High_Ecpm);
    }
    Logging::Log("Rewarded ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "rewarded.closed", [this, key] {
    ReleaseGameTime(key);
    // Closing pays nothing for this format, because OnRewardedEarned has that task. A video closed
    // before the reward was earned simply loses its entry.
    ForgetShow(key);
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::Rewarded_Ad_Closed_High_Ecpm);
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      if (rewardBasedVideo.get() == key) {
        // Status and pointer are cleared before LoadRewarded_Ad, whose guards would otherwise see
        // a slot still in use.
        rAdStatus = AdsStatus::NotLoaded;
        rewardBasedVideo.reset();
      }
      LoadRewarded_Ad();
    } else if (rewardBasedVideo.get() == key) {
      rewardBasedVideo.reset();  // shown; its first tier comes back after the back-off
    }
    Logging::Log("Rewarded ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed.Add(this, "rewarded.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    // Read before ForgetShow removes the entry that answers the question.
    const bool promised = FindShow(key) != nullptr;
    ForgetShow(key);
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::RewardedInterstitialNoInventory_H_ECPM);
      if (rewardBasedVideo.get() == key) rAdStatus = AdsStatus::NotLoaded;
    }
    Logging::Log("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
    // The player is told only if a reward request was waiting for this ad.
    if (promised) NoVideoNow();
  });
}

// --- rewarded interstitial

void AdsManager::ShowRewardedInterstitialAd(Delegate_Reward _delegate) {
  NotifyReward = _delegate;
  Report(AdEvents::ShowRewardedInterstitialAd_H_ECPM);
  std::shared_ptr<rt::RewardedInterstitialAd> ad = rewardedInterstitialAd;
  if (ad && rewardedInterstitialHighECPMLoaded) {
    RewardedInterstitialEventHandlers();  // bound once per ad, at the latest now
    ForgetShow(ad.get());
    // Goes in before Show for the same reason as with the rewarded ad: the reward, close and
    // failure handlers all look the entry up.
    _Shows.push_back({ad, _delegate});
    std::weak_ptr<rt::RewardedInterstitialAd> weak = ad;
    ad->Show([self = rt::Ref<AdsManager>(this), weak](rt::Reward reward) {
      if (!self) return;
      if (std::shared_ptr<rt::RewardedInterstitialAd> shown = weak.lock())
        if (RewardShow* show = self->FindShow(shown.get())) show->earned = true;
      self->userEarnedRewardCallback(reward);
    });
  }
}

// Reports the event and nothing more; the step itself is paid elsewhere.
void AdsManager::userEarnedRewardCallback(rt::Reward) { Report(AdEvents::RewardedInterstitialAdReward_H_ECPM); }

void AdsManager::LoadRewardedInterstitial() {
  if (!isPubnetInitialized) return;
  // Both are tested because the pointer outlives its ad's use: after a close it is still set while
  // the flag is false, and a new load must be let through.
  if (rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded) return;
  if (riAdStatus == AdsStatus::Loading || !IsOnline()) return;
  riAdStatus = AdsStatus::Loading;  // from the moment it is queued: one request at a time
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
    // This format has a single tier, so a failed load goes to the back-off directly.
    ScheduleReArm(kRewardedInterstitial);
    return;
  }
  Logging::Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  // Stored before the next-frame call is queued, as that call reads the member to find the ad to
  // bind.
  rewardedInterstitialAd = std::move(ad);
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedInterstitialEventHandlers();
  });
  rewardedInterstitialHighECPMLoaded = true;
  _BackOff[kRewardedInterstitial].Succeeded();
}

void AdsManager::RewardedInterstitialEventHandlers() {
  std::shared_ptr<rt::RewardedInterstitialAd> ad = rewardedInterstitialAd;
  if (!ad || Bound(_BoundRewardedInterstitial, ad)) return;
  _BoundRewardedInterstitial = ad;
  const rt::FullScreenAd* key = ad.get();
  ad->OnAdFullScreenContentOpened.Add(this, "rewardedInterstitial.opened", [this, key] {
    HoldGameTime(key);
    Report(AdEvents::RewardedInterstitialAdDisplayed_H_ECPM);
    riAdStatus = AdsStatus::NotLoaded;
    Logging::Log("Rewarded interstitial ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "rewardedInterstitial.closed", [this, key] {
    ReleaseGameTime(key);
    // If another ad took the slot while this one was on screen, its loaded flag must stay set.
    if (rewardedInterstitialAd.get() == key) rewardedInterstitialHighECPMLoaded = false;
    riAdStatus = AdsStatus::NotLoaded;
    Report(AdEvents::RewardedInterstitialAdClosed_H_ECPM);
    // Pays once, and only when watched to the end: closed early it pays nothing.
    if (RewardShow* show = FindShow(key); show && show->earned && !show->paid) {
      show->paid = true;
      // Copied before ForgetShow erases the entry it is read from. The step runs last, when the
      // list no longer holds this show, so it can ask for another ad.
      const Delegate_Reward step = show->step;
      ForgetShow(key);
      RunRewardStep(step);
    } else {
      ForgetShow(key);
    }
    // Comes after the loaded flag was cleared; with the flag still set the loader would take the
    // slot for full and return.
    LoadRewardedInterstitial();
    Logging::Log("Rewarded interstitial ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed.Add(this, "rewardedInterstitial.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    // As with the rewarded ad, this has to be known before the entry is removed, and it decides
    // whether the player sees the notice.
    const bool promised = FindShow(key) != nullptr;
    ForgetShow(key);
    riAdStatus = AdsStatus::NotLoaded;
    Logging::Log("Rewarded interstitial ad failed to open full screen content with error : " + error.GetMessage());
    if (promised) NoVideoNow();
  });
}

// --- app-open ad

void AdsManager::LoadAppOpenAd() {
  // A held ad blocks a new request, so the handlers below must clear appOpenAd before their reload
  // can work.
  if (!isPubnetInitialized || appOpenAd) return;
  if (!IsOnline()) return;
  rt::AdRequest request;
  Client().LoadAppOpen(PUBNET_ID.AppOpen_Ad, App_Orientation, request,
                       [self = rt::Ref<AdsManager>(this)](std::shared_ptr<rt::AppOpenAd> ad, const rt::LoadAdError* error) {
                         if (!self) return;
                         if (error || !ad) {
                           Logging::Log("Failed to load the ad. (reason: " + (error ? error->ToString() : std::string()) + ")");
                           // No other tier exists for this format; the retry comes from the
                           // back-off alone.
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
  // Returning to the foreground with no ad loaded does nothing, and isShowingAd keeps a second
  // show from starting over one that is still on screen.
  if (!isPubnetInitialized || !appOpenAd || isShowingAd) return;
  // Bound here and not after the load, so the handlers are in place just before the ad can raise
  // its first event.
  AppOpenEventHandlers();
  appOpenAd->Show();
}

void AdsManager::AppOpenEventHandlers() {
  // Holds the ad for the length of this method; the handlers carry just its address, so they do
  // not keep it alive.
  std::shared_ptr<rt::AppOpenAd> ad = appOpenAd;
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
    // Drops the used ad, which opens the guard in LoadAppOpenAd for the timer below.
    appOpenAd.reset();
    isShowingAd = false;
    Invoke("LoadAppOpenAd", kAppOpenReloadSeconds, [this] { LoadAppOpenAd(); });
  });
  ad->OnAdFullScreenContentFailed.Add(this, "appOpen.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    Logging::Log("Failed to present the ad (reason: " + error.GetMessage() + ")");
    // An ad that could not be shown is given up as well, and a new one is requested after the same
    // short wait as after a close.
    appOpenAd.reset();
    Invoke("LoadAppOpenAd", kAppOpenReloadSeconds, [this] { LoadAppOpenAd(); });
  });
}
