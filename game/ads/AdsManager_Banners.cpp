// The ads manager's banners: the two small banners and the medium one, each
// with its medium- and low-price unit, loading, events, showing and hiding.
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

// --- banners

namespace {
// A new view of a slot takes the slot's wanted visibility and place.
void Place(rt::BannerView& view, bool shown, rt::AdPosition pos) {
  // A hidden view gets no position here; ShowAt gives it one when the slot is next shown.
  if (shown) {
    view.Show();
    view.SetPosition(pos);
  } else {
    view.Hide();
  }
}
// The view a slot is replacing stops at once (its pending load is dropped).
void Replace(std::shared_ptr<rt::BannerView>& field, std::shared_ptr<rt::BannerView> view) {
  // The inequality test keeps a view that is already in the field from being destroyed and then
  // stored again.
  if (field && field != view) field->Destroy();
  field = std::move(view);
}
}  // namespace

// One function serves both tiers, and the two tier flags pick the branch. It also subscribes
// itself as the fallback: when the medium unit fails, the handler flips the flags and invokes the
// event, which calls back in here and reaches the low branch.
void AdsManager::Load_Banner1() {
  // A slot marked Loading refuses new requests, so each result handler has to move the status on;
  // otherwise the slot could not load again.
  if (isSmallBannerLoadedFirst || smallBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  if (FirstBanner_Medium_Ecpm) {
    Replace(SmallBanner_L_Medium_Ecpm, Client().CreateBannerView(PUBNET_ID.Banner_1_ME, rt::AdSize::Banner(), banner1));
    // The wish starts as true for both small slots, so the first banner appears without a show
    // call unless the game has hidden the slot meanwhile.
    Place(*SmallBanner_L_Medium_Ecpm, _BannerShown[0], banner1);
    rt::AdRequest request;
    // Subscribed for this one request; the loaded and failed handlers both take it off again, so
    // entries do not pile up over repeated medium requests.
    First_Small_Banner_Low_Ecpm.Add(rt::Delegate(this, &AdsManager::Load_Banner1));
    // Binding waits for the next frame and then works on whatever view the field holds at that
    // moment, hence the null test inside the handler function.
    Client().RunOnNextFrame([self = rt::Ref<AdsManager>(this)] {
      if (self) self->Banner1MediumHandlers();
    });
    Logging::Log("Loading banner ad.");
    smallBannerStatus = AdsStatus::Loading;  // one request at a time
    SmallBanner_L_Medium_Ecpm->LoadAd(request);
  } else if (FirstBanner_Low_Ecpm) {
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
    // A result from the medium view no longer counts once the slot has moved to the low tier;
    // accepting it would mark the wrong tier as loaded.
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
      // The order matters: status and flags must change before Invoke. Traced: the flags go from
      // medium true, low false to false, true and the status leaves Loading, so Load_Banner1
      // passes its first test and requests Banner_1_LE. With the old values it would stop at that
      // test or ask for the medium unit again.
      smallBannerStatus = AdsStatus::NoInventory;
      isSmallBannerLoadedFirst = false;
      FirstBanner_Medium_Ecpm = false;
      FirstBanner_Low_Ecpm = true;
      First_Small_Banner_Low_Ecpm.Invoke();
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
    FirstBanner_Medium_Ecpm = false;
    FirstBanner_Low_Ecpm = true;
    _BackOff[kBanner1].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "banner1.low.failed", [this](const rt::LoadAdError&) {
    smallBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedFirst = false;
    // There is no tier below this one, so the slot waits out its own back-off instead of asking
    // again at once.
    ScheduleReArm(kBanner1);
  });
}

// Same two-tier scheme as the first slot, with its own flags, status and event, so one slot can
// fall back while the other stays on its medium unit.
void AdsManager::Load_Banner2() {
  if (isSmallBannerLoadedSecond || small2ndBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  if (SecondBanner_Medium_Ecpm) {
    Replace(SmallBanner_R_Medium_Ecpm, Client().CreateBannerView(PUBNET_ID.Banner_2_ME, rt::AdSize::Banner(), banner2));
    Place(*SmallBanner_R_Medium_Ecpm, _BannerShown[1], banner2);
    rt::AdRequest request;
    Second_Small_banner_Low_Ecpm.Add(rt::Delegate(this, &AdsManager::Load_Banner2));
    // Here the handlers are bound at once, before LoadAd, rather than on the next frame as for the
    // first slot.
    Banner2MediumHandlers();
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
  // No null test is needed: the caller has just filled this field. A call from anywhere else would
  // have to ensure that itself.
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
    // A failure that arrives after the fallback is ignored; otherwise it would overwrite the low
    // tier's status and start the fallback again.
    if (!SecondBanner_Medium_Ecpm) return;
    small2ndBannerStatus = AdsStatus::NoInventory;
    isSmallBannerLoadedSecond = false;
    SecondBanner_Medium_Ecpm = false;
    SecondBanner_Low_Ecpm = true;
    // Runs Load_Banner2 again through the event, now on the low branch, which adds no
    // subscription; the removal below therefore leaves this loader off the list.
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
    // The low unit was the last choice, so the next attempt is left to this slot's back-off,
    // separate from those of the other banners.
    ScheduleReArm(kBanner2);
  });
}

// Loads the rectangle with the same fallback as the small slots. Each branch picks the tier's
// field, and the shared tail then starts the request and settles visibility.
void AdsManager::Load_M_Banner() {
  if (isMediumBannerLoaded || mediumBannerStatus == AdsStatus::Loading) return;
  if (!IsOnline()) return;
  // Points at the field of the chosen tier. The branch without a tier returns early, so the
  // pointer is set by the time it is dereferenced.
  std::shared_ptr<rt::BannerView>* field = nullptr;
  if (Big_Banner_ME) {
    MediumbannerLowEcpm.Add(rt::Delegate(this, &AdsManager::Load_M_Banner));
    Report(AdEvents::MediumBanner_Load_MediumEcpm);
    // The corner given here is provisional: if a panel is open, the end of the function moves the
    // view to the position that panel asked for.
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
    return;
  }
  // A copy of its own keeps the view alive to the end of the function, whatever happens to the
  // field.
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
    // This slot records NotLoaded where the small ones record NoInventory; what the fallback needs
    // is just that the value is no longer Loading when Invoke calls Load_M_Banner.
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
    isMediumBannerLoaded = true;
    _BackOff[kMediumBanner].Succeeded();
  });
  view->OnBannerAdLoadFailed.Add(this, "medium.low.failed", [this](const rt::LoadAdError&) {
    // Both low-tier result handlers check the flag, so a late answer neither sends an analytics
    // event nor changes the slot's state when this tier is not in force.
    if (!Big_Banner_LE) return;
    Report(AdEvents::MediumBanner_NoInventory_LowEcpm);
    mediumBannerStatus = AdsStatus::NotLoaded;
    isMediumBannerLoaded = false;
    ScheduleReArm(kMediumBanner);
  });
  view->OnAdFullScreenContentOpened.Add(this, "medium.low.opened", [] {
    if (Big_Banner_LE) Report(AdEvents::MediumBanner_Displayed_LowEcpm);
  });
}

void AdsManager::Show_BannerAd1() { Show_Banner1(); }
void AdsManager::Hide_BannerAd1() {
  // Clearing the wish matters as well as hiding: a view created later, by a fallback or a retry,
  // reads it in Place and stays hidden.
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
  // Load_M_Banner reads this when it creates a view, so a panel closed before the load starts does
  // not leave a rectangle on screen.
  _BannerShown[2] = false;
  HideMediumBannerEvent();
}

namespace {
// Both tiers are hidden because the medium view stays in its field after a fallback, so a slot can
// hold two views at once.
void HideBoth(const std::shared_ptr<rt::BannerView>& medium, const std::shared_ptr<rt::BannerView>& low) {
  try {
    if (medium) medium->Hide();
    if (low) low->Hide();
  } catch (const std::exception&) {
    // The client refused (a destroyed view): the banner is simply not there.
  }
}
void ShowAt(const std::shared_ptr<rt::BannerView>& view, rt::AdPosition pos) {
  // With no view yet there is nothing to do; the recorded wish is applied when the loader creates
  // one.
  if (!view) return;
  view->Hide();
  view->Show();
  view->SetPosition(pos);
}
}  // namespace

void AdsManager::Hide_Banner1() { HideBoth(SmallBanner_L_Medium_Ecpm, SmallBanner_L_Low_ECPM); }
void AdsManager::Hide_Banner2() { HideBoth(SmallBanner_R_Medium_Ecpm, SmallBanner_R_Low_ECPM); }
void AdsManager::HideMediumBannerEvent() { HideBoth(MediumBannerMediumEcpm, MediumBannerLowEcpm); }

void AdsManager::Show_Banner1() {
  // Recorded before any early return, so a call made before the network is ready still counts: the
  // loader shows the banner once it creates the view.
  _BannerShown[0] = true;
  try {
    // Clears both tiers first, so that a view of the tier not in force cannot remain beside the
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
  // As for the first slot, the wish outlives the return below and is honoured by the next view
  // created.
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
  // Kept for views made later. For example, a call with Top before the network is ready stores Top
  // and returns; Load_M_Banner then creates the view at BottomLeft and Place moves it to Top.
  _MediumPos = pos;
  try {
    if (!isPubnetInitialized) return;
    if (Big_Banner_ME) {
      // Testing the view here keeps the show event from being reported when there is none. The
      // event says that a view was told to show, not that its ad has loaded.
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
