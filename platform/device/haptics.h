// A light haptic pulse. On the desktop the only thing that can shake is a
// connected game controller with rumble; with none connected a pulse does
// nothing. Strength and length are settings ("device.haptics.*").
#pragma once

namespace rt {

class Runtime;

class Haptics {
 public:
  // One light-impact pulse on every connected controller that can rumble.
  // Returns how many controllers were asked to rumble.
  static int LightImpact(Runtime& runtime);
  // Closes the controllers opened for pulses (end of the run).
  static void Shutdown();
};

}  // namespace rt
