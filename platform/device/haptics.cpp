/*
 * Plays a short rumble on the connected game controllers. One process-wide set of open controllers
 * is brought up to date at each pulse, so devices may come and go between pulses. The result
 * counts the controllers that accepted the rumble, and 0 is normal when none is connected.
 */
#include "platform/device/haptics.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/runtime.h"

namespace rt {

namespace {

struct Controllers {
  bool initialised = false;
  std::vector<SDL_GameController*> open;

  ~Controllers() { Close(); }
  void Close() {
    for (SDL_GameController* c : open) SDL_GameControllerClose(c);
    open.clear();
    // SDL counts subsystem starts, so this pairs with the one successful start in Refresh.
    if (initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    initialised = false;
  }
  // Opens every controller present now (a newly plugged one is picked up at the next pulse).
  void Refresh() {
    if (!initialised) {
      // The flag stays false on failure, so the next pulse tries again.
      if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
      initialised = true;
    }
    SDL_GameControllerUpdate();
    std::erase_if(open, [](SDL_GameController* c) {
      if (SDL_GameControllerGetAttached(c)) return false;
      SDL_GameControllerClose(c);
      return true;
    });
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      // The index i can shift as devices come and go; the instance id stays with a device while it
      // is connected, so it tells whether this one is already open.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      const bool known = std::any_of(open.begin(), open.end(), [id](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
      });
      if (known) continue;
      if (SDL_GameController* c = SDL_GameControllerOpen(i)) open.push_back(c);
    }
  }
};

Controllers& TheControllers() {
  static Controllers controllers;
  return controllers;
}

uint16_t Strength(float fraction) {
  // Maps 0..1 to SDL's 16-bit range, cutting off the fraction: 0.5 gives 32767.
  return static_cast<uint16_t>(std::clamp(fraction, 0.0f, 1.0f) * 0xffff);
}

}  // namespace

int Haptics::LightImpact(Runtime& runtime) {
  const Settings& s = runtime.settings();
  if (!s.Bool("device.haptics.enabled", true)) return 0;
  Controllers& controllers = TheControllers();
  controllers.Refresh();
  const uint16_t low = Strength(s.Float("device.haptics.lowFrequency", 0.2f));
  const uint16_t high = Strength(s.Float("device.haptics.highFrequency", 0.45f));
  // At least 1, since a negative setting would turn into a huge unsigned duration.
  const auto ms = static_cast<uint32_t>(std::max(1, s.Int("device.haptics.milliseconds", 35)));
  int pulsed = 0;
  for (SDL_GameController* c : controllers.open)
    if (SDL_GameControllerHasRumble(c) && SDL_GameControllerRumble(c, low, high, ms) == 0) ++pulsed;
  return pulsed;
}

// A pulse after this starts the subsystem and opens the controllers again.
void Haptics::Shutdown() { TheControllers().Close(); }

}  // namespace rt
