// The one owner of every ad object and all ad state. Lives on an object that
// survives screen changes (a second copy removes itself), starts the ad
// network one second after it starts and, once a matching mediation adapter
// reports ready, arms the ads: every format asks for its first ad and the
// app-state notifier is subscribed.
//
// Consent first: made on the consent screen (`WaitForConsent`), the manager
// starts the network only once the consent step is over (answered, not
// needed, offline, or failed: ConsentStepOver), one second after that. When
// the consent client then says ads may not be requested, the network is not
// started at all: no request and no banner for the rest of the run.
//
// Reward videos: Show_Ad_Reward alternates strictly between the rewarded ad
// and the rewarded interstitial; the caller's reward step runs on the frame
// loop when the rewarded ad pays or the rewarded interstitial closes (closed
// early too). A reward step whose owner has gone by then is dropped.
//
// Interstitial: asked for by the pacing counters through Show_Ad_Inter and
// shown behind the loading cover (InterAd_Calling), which holds game time for
// two seconds of real time.
//
// Banners: two small slots and a medium rectangle, each with a medium and a
// low tier; the medium one shows only while a BigBanner panel is open (or on
// the cover's fake-loading path).
//
// App-open ad: shown when the game comes back to the foreground.
//
// Beyond the bare rules of each format, the manager keeps a few promises to
// the player: a failed first tier is tried again after one shared back-off
// (AdBackOff), so no format ends for the rest of the run; a shown video pays
// its own reward step exactly once (the rewarded ad only when watched to the
// end, the rewarded interstitial when it closes); game time is held while any
// full-screen ad is on screen (a hold of the manager's own); and a video
// button that finds nothing to show says so ("No video right now, try again
// soon") instead of doing nothing.
//
// Ad state shared by all screens lives in the static fields for the whole run.
// All of it is touched on the frame loop; only the five fallback events may be
// changed from other threads (lock-free, see rt::AtomicDelegate).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AD_IDs.h"
#include "game/ads/AdBackOff.h"
#include "game/ads/AdsStatus.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/time_hold.h"
#include "platform/services/ad_types.h"
#include "platform/services/atomic_delegate.h"
#include "platform/services/banner_view.h"
#include "platform/services/delegate.h"
#include "platform/services/full_screen_ad.h"

namespace rt {
class AdNetworkClient;
}
class InterAd_Calling;
class AdNotice;

class AdsManager : public rt::ComponentOf<AdsManager> {
 public:
  // Callbacks without arguments and without result: lists of (target, operation).
  using Delegate_Reward = rt::Delegate;       // a caller's reward step
  using LoadingComplete = rt::Delegate;       // what runs after the interstitial path
  using InterstitialTier2 = rt::Delegate;     // fallback event types
  using SmallFirstBannerLow = rt::Delegate;
  using SmallBannr2ndLowEcmp = rt::Delegate;
  using MediumBannerLowECPM = rt::Delegate;
  using RewardVideoTier2 = rt::Delegate;

  // --- instance fields, in declaration order (the first five are screen data)
  AD_IDs Ad_Ids;
  rt::AdPosition banner1 = rt::AdPosition::Top;
  rt::AdPosition banner2 = rt::AdPosition::Bottom;
  rt::ScreenOrientation App_Orientation = rt::ScreenOrientation::Portrait;
  bool Test_Ads = false;
  bool WaitForConsent = false;  // made on the consent screen: start nothing before its step is over
  AD_IDs PUBNET_ID;  // the identifiers in force

 private:
  bool isPubnetInitialized = false;

 public:
  std::shared_ptr<rt::InterstitialAd> Interstitial_High_Ecpm;
  std::shared_ptr<rt::BannerView> SmallBanner_L_Low_ECPM, SmallBanner_L_Medium_Ecpm;
  std::shared_ptr<rt::BannerView> SmallBanner_R_Low_ECPM, SmallBanner_R_Medium_Ecpm;
  std::shared_ptr<rt::BannerView> MediumBannerMediumEcpm, MediumBannerLowEcpm;
  std::shared_ptr<rt::RewardedAd> rewardBasedVideo;
  std::shared_ptr<rt::RewardedInterstitialAd> rewardedInterstitialAd;
  bool rewardedInterstitialHighECPMLoaded = false;

 private:
  std::shared_ptr<rt::AppOpenAd> appOpenAd;
  bool isShowingAd = false;

 public:
  rt::Ref<InterAd_Calling> Fake_load;  // the loading cover (screen data)
  rt::Ref<AdNotice> Notice;            // short messages to the player (screen data; made when first needed)

 private:
  int32_t a = 0;  // 0: the next reward request goes to the rewarded ad, 1: to the rewarded interstitial

 public:
  // --- static fields: set once when the program starts, never reset
  static inline rt::Ref<AdsManager> Instance;
  static inline bool isSmallBannerLoadedFirst = false;
  static inline bool isSmallBannerLoadedSecond = false;
  static inline bool isMediumBannerLoaded = false;
  // Silences Logging::Log. Read from the analytics worker too, hence atomic.
  static inline std::atomic<bool> Logs{false};
  static inline AdsStatus rAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus riAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus iAdStatus = AdsStatus::NotLoaded;
  static inline AdsStatus smallBannerStatus = AdsStatus::NotLoaded;
  static inline AdsStatus small2ndBannerStatus = AdsStatus::NotLoaded;
  static inline AdsStatus mediumBannerStatus = AdsStatus::NotLoaded;
  static inline rt::AtomicDelegate Int_Tier2;  // InterstitialTier2
  static inline bool Interstitial_HighEcpm = true;
  static inline bool Tier2Ads = false;
  static inline rt::AtomicDelegate First_Small_Banner_Low_Ecpm;  // SmallFirstBannerLow
  static inline bool FirstBanner_Medium_Ecpm = true;
  static inline bool FirstBanner_Low_Ecpm = false;
  static inline rt::AtomicDelegate Second_Small_banner_Low_Ecpm;  // SmallBannr2ndLowEcmp
  static inline bool SecondBanner_Medium_Ecpm = true;
  static inline bool SecondBanner_Low_Ecpm = false;
  static inline rt::AtomicDelegate MediumbannerLowEcpm;  // MediumBannerLowECPM
  static inline bool Big_Banner_ME = true;
  static inline bool Big_Banner_LE = false;

 private:
  static inline Delegate_Reward NotifyReward;  // reward step of the latest request

 public:
  static inline rt::AtomicDelegate RewardVideo_Tier2;  // RewardVideoTier2
  static inline bool RewardVideo_High_Ecpm = true;
  static inline bool Tier2Rewarded = false;

  // A fresh run: every static back to its starting value (each test is a run).
  static void ResetRunState();

  // The consent step is over, whichever way (answered, not needed, offline,
  // failed, or the player went on without ads): the network may start.
  static void ConsentStepOver();
  // The consent client has not said that ads may not be requested (a run
  // that never asked it, offline or after a failed update, has no answer).
  bool MayRequestAds() const;

  // What a video button says when it finds no video to show.
  static constexpr const char* kNoVideoText = "No video right now, try again soon";

  // --- public operations
  void Show_Ad_Reward(Delegate_Reward _delegate);
  bool IsRewardAdReady();
  void Show_Ad_Inter(LoadingComplete LoadingComplete, bool fakeLoading);
  void ShowInterstitialAd();
  void Show_BannerAd1();
  void Hide_BannerAd1();
  void Show_BannerAd2();
  void Hide_BannerAd2();
  void Show_BannerAd_Medium(rt::AdPosition ad_pos);
  void Hide_BannerAd_Medium();

  // --- life cycle
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  // Full-screen ads now holding game time (0 or 1 in practice).
  size_t adsHoldingTime() const { return _Holding.size(); }
  // Reward steps of shown videos run so far this run (each reached its caller).
  size_t rewardStepsRun() const { return _RewardStepsRun; }

 private:
  friend class InterAd_Calling;

  // Every format with a back-off of its own.
  enum Slot { kInterstitial, kRewarded, kRewardedInterstitial, kAppOpen, kBanner1, kBanner2, kMediumBanner, kSlots };
  static const char* SlotName(Slot slot);

  rt::AdNetworkClient& Client() const;
  bool IsOnline() const;

  // start-up and arming
  static inline bool ConsentOver = false;
  bool _Started = false;
  bool _NetworkDue = false;
  void StartNetworkSoon();
  void Pubnet_Init();
  void OnInitializationComplete(const rt::InitializationStatus& status);
  void MediationAdapterConsent(const std::string& AdapterClassname);
  void ArmAds();
  void LoadEveryFormat();

  // one back-off for every format
  void ScheduleReArm(Slot slot);
  void ReArm(Slot slot);
  void ReArmWaitingNow();

  // game time stands still while a full-screen ad is on screen
  void HoldGameTime(const void* ad);
  void ReleaseGameTime(const void* ad);

  // a video button that finds nothing to show says so
  void NoVideoNow();

  // interstitial
  void LoadInterAd();
  void InterstitialLoadRequest();
  void OnInterstitialLoaded(std::shared_ptr<rt::InterstitialAd> ad, const rt::LoadAdError* error);
  void InterstitialEventHandlers();
  void InterAd_Show();

  // banners
  void Load_Banner1();
  void Load_Banner2();
  void Load_M_Banner();
  void Show_Banner1();
  void Show_Banner2();
  void Hide_Banner1();
  void Hide_Banner2();
  void ShowMediumBanner(rt::AdPosition pos);
  void HideMediumBannerEvent();
  void Banner1MediumHandlers();
  void Banner1LowHandlers();
  void Banner2MediumHandlers();
  void Banner2LowHandlers();
  void MediumBannerMediumHandlers();
  void MediumBannerLowHandlers();

  // rewarded ad
  void ShowRewardedAd(Delegate_Reward _delegate);
  void LoadRewarded_Ad();
  void RewardedLoadRequest();
  void OnRewardedLoaded(std::shared_ptr<rt::RewardedAd> ad, const rt::LoadAdError* error);
  void RewardedEventHandlers();
  void OnRewardedEarned(const std::shared_ptr<rt::RewardedAd>& ad);

  // rewarded interstitial
  void ShowRewardedInterstitialAd(Delegate_Reward _delegate);
  void LoadRewardedInterstitial();
  void RewardedInterstitialLoadRequest();
  void OnRewardedInterstitialLoaded(std::shared_ptr<rt::RewardedInterstitialAd> ad, const rt::LoadAdError* error);
  void RewardedInterstitialEventHandlers();
  void userEarnedRewardCallback(rt::Reward reward);

  // Runs a shown video's reward step once; false when it had already paid.
  void RunRewardStep(const Delegate_Reward& step);

  // app-open ad
  void LoadAppOpenAd();
  void OnAppStateChanged(rt::AppState state);
  void ShowAppOpenAd();
  void AppOpenEventHandlers();

  AdBackOff _BackOff[kSlots];
  bool _ReArmDue[kSlots] = {};  // waiting out its back-off
  bool _WasOnline = false;

  // What each shown rewarded format owes: its own reward step, whether the
  // player watched it to the end, whether it has paid. One entry per shown ad.
  struct RewardShow {
    std::weak_ptr<rt::FullScreenAd> ad;
    Delegate_Reward step;
    bool earned = false;
    bool paid = false;
  };
  RewardShow* FindShow(const rt::FullScreenAd* ad);
  void ForgetShow(const rt::FullScreenAd* ad);
  std::vector<RewardShow> _Shows;
  size_t _RewardStepsRun = 0;

  // The ad each format's handlers are bound to: binding happens once per ad.
  std::weak_ptr<rt::FullScreenAd> _BoundInterstitial, _BoundRewarded, _BoundRewardedInterstitial;
  static bool Bound(const std::weak_ptr<rt::FullScreenAd>& bound, const std::shared_ptr<rt::FullScreenAd>& ad) {
    return bound.lock() == ad;
  }

  bool _BannerShown[3] = {true, true, false};  // what the game last asked of each banner slot
  rt::AdPosition _MediumPos = rt::AdPosition::BottomLeft;

  std::vector<const void*> _Holding;  // full-screen ads on screen
  rt::TimeHold _AdHold;               // game time, held while any of them is up
};
