// The consent step of the first screen: switches the ad network client to
// raise its callbacks on the frame loop, asks the consent client whether the
// player must consent, shows the form when it must, then hands over to the
// screen at build index 1. Offline, or after any consent error, the game goes
// on without waiting. While the client answers, the screen shows `Waiting`
// (the logo and a spinner); when the answer means ads may not be requested
// (the form was dismissed), it offers `PlayWithoutAds`, a way on. While the
// form itself is up, the game waits on the player, not the client: the
// spinner is put away (turning unseen behind the form, it kept a window
// drawing every frame).
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace rt {
class Button;
}

namespace rt {
struct FormError;
}

class ConsentManagementSystem : public rt::ComponentOf<ConsentManagementSystem> {
 public:
  void OnStart() override;
  void OnUpdate() override;
  rt::Ref<rt::Object> Waiting;
  rt::Ref<rt::Button> PlayWithoutAds;

  // Loads the screen with build index 1.
  void ChangeScene();

 private:
  void OfferWayOn();
  void OnConsentInfoUpdated(const rt::FormError* consentError);
};
