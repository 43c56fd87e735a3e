// The consent step of the first screen: switches the ad network client to
// raise its callbacks on the frame loop, asks the consent client whether the
// player must consent, shows the form when it must, then hands over to the
// screen at build index 1. Offline, or after any consent error, the game goes
// on without waiting.
#pragma once

#include "platform/core/component.h"

namespace rt {
struct FormError;
}

class ConsentManagementSystem : public rt::ComponentOf<ConsentManagementSystem> {
 public:
  void OnStart() override;
  // Loads the screen with build index 1.
  void ChangeScene();

 private:
  void OnConsentInfoUpdated(const rt::FormError* consentError);
};
