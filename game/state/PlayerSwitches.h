// The settings panel's comfort switches beside sound and music: haptic
// pulses, the plate layer patterns and the relaxed countdown (half speed).
// Each button toggles its saved switch and shows an off mark while it is
// off; the stored switches are the truth and every new panel reads them.
// Patterns and the relaxed countdown take hold on the next level loaded; the
// haptics switch holds at once (the device asks it before every pulse).
#pragma once

#include "platform/core/object.h"

namespace rt {
class Button;
class Runtime;
}  // namespace rt

class PlayerSwitches : public rt::ComponentOf<PlayerSwitches> {
 public:
  // --- configured
  rt::Ref<rt::Button> Haptics;
  rt::Ref<rt::Object> H_Cancel;
  rt::Ref<rt::Button> Patterns;
  rt::Ref<rt::Object> P_Cancel;
  rt::Ref<rt::Button> Relaxed;
  rt::Ref<rt::Object> R_Cancel;

  // The saved switches.
  static bool HapticsOn(rt::Runtime& rt);
  static bool PatternsOn(rt::Runtime& rt);
  static bool RelaxedOn(rt::Runtime& rt);
  // Hands the saved haptics switch to the device's pulse.
  static void InstallHaptics(rt::Runtime& rt);

  void HapticsOnOff();
  void PatternsOnOff();
  void RelaxedOnOff();

  void OnStart() override;

 private:
  void Show();
};
