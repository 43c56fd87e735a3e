/*
 * Keeps the haptics, patterns and relaxed countdown choices in the key-value store and ties them
 * to their buttons. No copy is held in the component: each tap writes the opposite value, and Show
 * then sets the marks from the store.
 */
#include "PlayerSwitches.h"

#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"

namespace {

void Click() {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
}

}  // namespace

// "Haptics" and "Patterns" are 0 for on, like "Sound"; the relaxed countdown is 1 for on.
bool PlayerSwitches::HapticsOn(rt::Runtime& rt) { return rt.store().GetInt(SaveKeys::Haptics) == 0; }
bool PlayerSwitches::PatternsOn(rt::Runtime& rt) { return rt.store().GetInt(SaveKeys::Patterns) == 0; }
// Any value other than 1 counts as off here, while the two switches above count any value other
// than 0 as off.
bool PlayerSwitches::RelaxedOn(rt::Runtime& rt) { return rt.store().GetInt(SaveKeys::RelaxedTimer) == 1; }

void PlayerSwitches::InstallHaptics(rt::Runtime& rt) {
  // The callback reads the store when it is called, so a changed choice needs no new install. It
  // holds the runtime by reference.
  rt::Device::Of(rt).SetHapticsSwitch([&rt] { return HapticsOn(rt); });
}

void PlayerSwitches::OnStart() {
  Show();
  // Each button is optional, so a screen may carry only some of the switches.
  if (rt::Button* b = Haptics.get()) b->onClick.Add(this, &PlayerSwitches::HapticsOnOff);
  if (rt::Button* b = Patterns.get()) b->onClick.Add(this, &PlayerSwitches::PatternsOnOff);
  if (rt::Button* b = Relaxed.get()) b->onClick.Add(this, &PlayerSwitches::RelaxedOnOff);
}

void PlayerSwitches::Show() {
  if (H_Cancel) H_Cancel->SetActive(!HapticsOn(runtime()));
  if (P_Cancel) P_Cancel->SetActive(!PatternsOn(runtime()));
  if (R_Cancel) R_Cancel->SetActive(!RelaxedOn(runtime()));
}

void PlayerSwitches::HapticsOnOff() {
  Click();
  const bool on = !HapticsOn(runtime());
  // The store is written before Show, which reads it back, and before the pulse, which the
  // installed haptics switch would otherwise still see as off.
  store().SetInt(SaveKeys::Haptics, on ? 0 : 1);
  Show();
  // Switched on: one pulse, so the player feels what was chosen.
  if (on) rt::Device::Of(runtime()).HapticPulse();
}

void PlayerSwitches::PatternsOnOff() {
  Click();
  store().SetInt(SaveKeys::Patterns, PatternsOn(runtime()) ? 1 : 0);
  Show();
}

void PlayerSwitches::RelaxedOnOff() {
  Click();
  // The values are the reverse of the other two switches: 1 turns the relaxed countdown on.
  store().SetInt(SaveKeys::RelaxedTimer, RelaxedOn(runtime()) ? 0 : 1);
  Show();
}
