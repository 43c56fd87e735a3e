/*
 * Takes the player from the first screen to the game through a chain of callbacks: the consent
 * update, then the form if one is required, then the answer. Being offline or getting an error at
 * either step leads straight to ChangeScene. Only an answer that forbids ads stops for a tap, and
 * only if the button exists.
 */
#include "game/ads/ConsentManagementSystem.h"

#include "game/ads/AdsManager.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/consent_client.h"
#include "platform/ui/button.h"

void ConsentManagementSystem::OnStart() {
  rt::AdNetworkClient::Get(runtime()).SetRaiseAdEventsOnFrameLoop(true);
  if (runtime().reachability() == rt::NetworkReachability::NotReachable) {
    ChangeScene();
    return;
  }
  rt::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  // The answer may come after this screen has gone, so the callback checks its reference first.
  rt::ConsentClient::Get(runtime()).Update(request, [self = rt::Ref<ConsentManagementSystem>(this)](const rt::FormError* error) {
    if (self) self->OnConsentInfoUpdated(error);
  });
}

void ConsentManagementSystem::OnUpdate() {
  if (Waiting && rt::ConsentClient::Get(runtime()).form().showing()) Waiting->SetActive(false);
}

void ConsentManagementSystem::OnConsentInfoUpdated(const rt::FormError* consentError) {
  if (consentError) {
    ChangeScene();
    rt::Log::Write(consentError->message);
    return;
  }
  rt::ConsentClient& consent = rt::ConsentClient::Get(runtime());
  consent.LoadAndShowConsentFormIfRequired(
      [self = rt::Ref<ConsentManagementSystem>(this), &consent](const rt::FormError* formError) {
        // The error is logged even when the component is gone; only the screen change needs it.
        if (formError) {
          if (self) self->ChangeScene();
          rt::Log::Write(formError->message);
          return;
        }
        if (!self) return;
        if (consent.CanRequestAds()) self->ChangeScene();
        else self->OfferWayOn();
      });
}

void ConsentManagementSystem::OfferWayOn() {
  // The way on means what it says: no ad is requested and no banner shown
  // for the rest of the run (the ads manager asks the consent client).
  rt::Log::Write("Consent: ads may not be requested; offering to play without them");
  if (Waiting) Waiting->SetActive(false);
  if (rt::Button* b = PlayWithoutAds.get()) {
    b->object().SetActive(true);
    b->onClick.Add(this, "play without ads", [this] { ChangeScene(); });
  } else {
    ChangeScene();
  }
}

// The consent step is marked as over before the next screen is loaded, so that screen starts with
// the matter settled.
void ConsentManagementSystem::ChangeScene() {
  AdsManager::ConsentStepOver();  // the ad network may start now (if the answer allows ads)
  runtime().LoadScreen(1);
}
