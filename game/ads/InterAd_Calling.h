// The loading cover of the interstitial. Asked by Show_Ad_Inter when an
// interstitial is ready, it shows `Loading`, holds game time for two seconds
// of real time (a hold of its own, released after them; game time then runs
// unless something else still holds it), asks the ads manager to show the interstitial and, a tenth of
// a second of game time later (so, after the ad has closed, since game time
// stands still while it is on screen), hides the cover and goes on: with the
// caller's `Notify`, or on the fake-loading path with the `FakeLoading` panel,
// the medium banner bottom left and the first small banner hidden.
//
// It lives on its own canvas, kept across screens like the ads manager that
// points at it.
#pragma once

#include "game/ads/AdsManager.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/time_hold.h"

namespace rt {
class Object;
class Runtime;
}  // namespace rt

class InterAd_Calling : public rt::ComponentOf<InterAd_Calling> {
 public:
  static constexpr float kCoverSeconds = 2.0f;     // real time
  static constexpr float kContinueSeconds = 0.1f;  // game time, after the ad was asked to show

  rt::Ref<rt::Object> Loading;      // the cover (screen data)
  rt::Ref<rt::Object> FakeLoading;  // the fake loading panel (screen data)
  AdsManager::LoadingComplete Notify;
  bool IsFakeLoading = false;

  // Starts the cover sequence with the Notify and IsFakeLoading already set.
  void OpenFake_Loading();

  // The cover and the fake loading panel on a canvas kept across screens.
  static InterAd_Calling* Build(rt::Runtime& rt);

  void OnDisable() override;

 private:
  rt::TimeHold _Hold;
  rt::Routine ShowInt();
  void ShowNextScreen();
  void Fake_Load();
};
