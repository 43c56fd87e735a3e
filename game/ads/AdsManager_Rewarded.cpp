// The ads manager's reward videos: the reward requests and their steps, the
// rewarded ad and the rewarded interstitial.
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

// --- reward requests

void AdsManager::Show_Ad_Reward(Delegate_Reward _delegate) {
  // The formats take turns; a turn that falls on a format with nothing to
  // show goes to the other one when that one can, and when neither can the
  // player is told so.
  const bool rewardedReady = RewardVideo_High_Ecpm && rewardBasedVideo && rewardBasedVideo->CanShowAd();
  // Readiness is worked out once, before anything is shown, because showing an ad can change the
  // flags read here. The test at the end relies on these same two values.
  const bool interstitialReady = rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded &&
                                 rewardedInterstitialAd->CanShowAd();
  // With both ready and a at 0, the rewarded ad shows and a becomes 1, so the next call takes the
  // interstitial and sets a back to 0. With a at 0 and only the interstitial ready, turn becomes 1
  // and a stays 0, so the rewarded ad is first in line again next time.
  int turn = a;
  if (turn == 0 && !rewardedReady && interstitialReady) turn = 1;
  if (turn == 1 && !interstitialReady && rewardedReady) turn = 0;
  if (turn == 0) {
    ShowRewardedAd(_delegate);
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

// Looks up the record of a running show by the ad's address. The result points into _Shows, so it
// must not be used after a record is added or removed.
AdsManager::RewardShow* AdsManager::FindShow(const rt::FullScreenAd* ad) {
  for (RewardShow& s : _Shows)
    if (s.ad.lock().get() == ad) return &s;
  return nullptr;
}

// Removes the record of this ad and, in the same pass, those whose ad no longer exists, so
// abandoned shows don't pile up.
void AdsManager::ForgetShow(const rt::FullScreenAd* ad) {
  _Shows.erase(std::remove_if(_Shows.begin(), _Shows.end(),
                              [ad](const RewardShow& s) {
                                std::shared_ptr<rt::FullScreenAd> held = s.ad.lock();
                                return !held || held.get() == ad;
                              }),
               _Shows.end());
}

// Runs a caller's step only if it has a target that is still alive. An empty step passes silently,
// a step whose targets are gone is logged, and neither counts in _RewardStepsRun.
void AdsManager::RunRewardStep(const Delegate_Reward& step) {
  if (step.empty()) return;
  if (step.liveCount() == 0) {
    // The player left the caller's screen while the video played.
    Logging::Log("Reward step dropped: its caller has gone.");
    return;
  }
  ++_RewardStepsRun;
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
      // An older record of the same ad is dropped first, so FindShow can't return one already
      // marked as paid. The new record must be in place before Show, since the reward callback
      // looks it up.
      ForgetShow(ad.get());
      _Shows.push_back({ad, _delegate});
      // The callback given to the ad holds it weakly, so the ad doesn't own itself. A reward that
      // comes after the ad has gone is ignored.
      std::weak_ptr<rt::RewardedAd> weak = ad;
      ad->Show([self = rt::Ref<AdsManager>(this), weak](rt::Reward) {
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
    // The record is marked as paid before the step runs, so a second reward event for the same
    // show finds paid set and runs nothing.
    show->earned = show->paid = true;
    // The step is copied because running it may start another video, which changes _Shows and can
    // leave the show pointer invalid.
    const Delegate_Reward step = show->step;
    RunRewardStep(step);
  }
  RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
}

void AdsManager::LoadRewarded_Ad() {
  if (!isPubnetInitialized) return;
  // An ad that can still show, a request under way, no network or a tier switched off each end the
  // call quietly. That is why other methods can call this without checking first.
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
  // Registers the fallback for this request. It is taken out again when the request ends, and also
  // when an ad is shown, earns its reward or closes with the tier in use.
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
      // Cleared before the fallback is invoked: LoadRewarded_Ad, reached through
      // RewardVideo_Tier2, then returns at its tier check and can't start a request from within
      // this failure.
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
  // The handlers are bound a frame later. If the player starts the video before that,
  // ShowRewardedAd binds them itself and this later call finds them bound.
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
  if (!ad || Bound(_BoundRewarded, ad)) return;
  _BoundRewarded = ad;
  // Only compared, never dereferenced: key tells the handlers whether the slot still holds their
  // ad or a newer one.
  const rt::FullScreenAd* key = ad.get();
  // Each handler looks after its own ad: one that has loaded since (the
  // network came back during the video, say) is left alone.
  ad->OnAdFullScreenContentOpened.Add(this, "rewarded.opened", [this, key] {
    HoldGameTime(key);
    if (RewardVideo_High_Ecpm) {
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      if (rewardBasedVideo.get() == key) rAdStatus = AdsStatus::NotLoaded;
      Report(AdEvents::Rewarded_Ad_Displayed_High_Ecpm);
    }
    Logging::Log("Rewarded ad full screen content opened.");
  });
  ad->OnAdFullScreenContentClosed.Add(this, "rewarded.closed", [this, key] {
    ReleaseGameTime(key);
    // The record goes whether or not a reward came. A video closed before its reward event
    // therefore leaves without its step having run.
    ForgetShow(key);
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::Rewarded_Ad_Closed_High_Ecpm);
      RewardVideo_Tier2.Remove(rt::Delegate(this, &AdsManager::LoadRewarded_Ad));
      // The slot is emptied before the reload so that LoadRewarded_Ad doesn't stop at the old ad.
      // If a newer ad sits in the slot it stays, and the reload call returns early when that one
      // can show.
      if (rewardBasedVideo.get() == key) {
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
    // Read before ForgetShow, which erases the record. The player is told there is no video only
    // if a show was on record for this ad.
    const bool promised = FindShow(key) != nullptr;
    ForgetShow(key);
    if (RewardVideo_High_Ecpm) {
      Report(AdEvents::RewardedInterstitialNoInventory_H_ECPM);
      if (rewardBasedVideo.get() == key) rAdStatus = AdsStatus::NotLoaded;
    }
    Logging::Log("Rewarded ad failed to open full screen content with error : " + error.GetMessage());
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

void AdsManager::userEarnedRewardCallback(rt::Reward) { Report(AdEvents::RewardedInterstitialAdReward_H_ECPM); }

void AdsManager::LoadRewardedInterstitial() {
  if (!isPubnetInitialized) return;
  // A held ad counts as usable while its flag is set; the closed handler clears that flag so a new
  // one can be fetched.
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
  // A failure leaves the slot and its loaded flag untouched; only the status changes, and a later
  // attempt is left to ScheduleReArm.
  if (!ad || error) {
    Logging::Log("rewarded interstitial ad failed to load an ad with error : " + ErrorText(error));
    Report(AdEvents::RewardedInterstitialNoInventory_H_ECPM);
    riAdStatus = AdsStatus::NoInventory;
    ScheduleReArm(kRewardedInterstitial);
    return;
  }
  Logging::Log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
  rewardedInterstitialAd = std::move(ad);
  Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
    if (self) self->RewardedInterstitialEventHandlers();
  });
  rewardedInterstitialHighECPMLoaded = true;
  _BackOff[kRewardedInterstitial].Succeeded();
}

// Called on the frame after loading and again before showing; the Bound test makes the second call
// for the same ad do nothing.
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
    // Cleared only when the closed ad is still the one in the slot. With the flag down and the
    // status at NotLoaded, the LoadRewardedInterstitial call at the end gets past its checks and,
    // when online, queues the next ad.
    if (rewardedInterstitialAd.get() == key) rewardedInterstitialHighECPMLoaded = false;
    riAdStatus = AdsStatus::NotLoaded;
    Report(AdEvents::RewardedInterstitialAdClosed_H_ECPM);
    // The rewarded interstitial pays when it closes, once, whether it was
    // watched to the end or closed early.
    if (RewardShow* show = FindShow(key); show && !show->paid) {
      show->paid = true;
      // The copy must come before ForgetShow, which erases the record the step lives in. The
      // record is gone before the step runs, so a step that asks for another video meets no
      // leftover of this one.
      const Delegate_Reward step = show->step;
      ForgetShow(key);
      RunRewardStep(step);
    } else {
      ForgetShow(key);
    }
    LoadRewardedInterstitial();
    Logging::Log("Rewarded interstitial ad full screen content closed.");
  });
  ad->OnAdFullScreenContentFailed.Add(this, "rewardedInterstitial.failed", [this, key](const rt::AdError& error) {
    ReleaseGameTime(key);
    // Same order as for the rewarded ad: ask whether a show was pending, then erase its record,
    // then tell the player.
    const bool promised = FindShow(key) != nullptr;
    ForgetShow(key);
    riAdStatus = AdsStatus::NotLoaded;
    Logging::Log("Rewarded interstitial ad failed to open full screen content with error : " + error.GetMessage());
    if (promised) NoVideoNow();
  });
}
