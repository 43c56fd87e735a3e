// What the tests that walk every shipped level share: whether this is a
// sanitizer build (where a level costs several times as much) and how many
// level files a family ships.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/render/camera2d.h"
#include "platform/ui/ui_system.h"

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

inline int ShippedLevelCount(const char* family) {
  int count = 0;
  while (std::filesystem::exists(rt::AssetPath(std::string("Prefebs/Levels/") + family + "/Level" +
                                               std::to_string(count + 1) + ".json")))
    ++count;
  return count;
}

// A phone's screen (1080 x 1920) for a run with no window: the device's size
// and the world camera's pixel mapping the game would set, so taps on world
// buttons land where they would.
inline rt::UiSystem& PhoneScreen(rt::Runtime& runtime) {
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem& ui = rt::UiSystem::Install(runtime);
  rt::Camera2D camera;
  camera.height = 19.2f;
  camera.minWidth = 10.8f;
  camera.SetOutput({1080, 1920});
  ui.SetPixelToWorld([camera](rt::Vec2 p) { return camera.PixelToWorld(p); });
  return ui;
}
