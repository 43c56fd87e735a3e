// What the tests that walk every shipped level share: whether this is a
// sanitizer build (where a level costs several times as much) and how many
// level files a family ships.
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/settings.h"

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
