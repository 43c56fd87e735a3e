/*
 * Turns ad enums into names and names back into enums, and formats response info and errors as
 * one-line debug text. Name lookups are exact and case-sensitive, and a name that matches no entry
 * gives the caller's fallback instead of an error.
 */
#include "platform/services/ad_types.h"

#include <array>

namespace rt {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedInterstitial";
    case AdFormat::AppOpen: return "appOpen";
  }
  // Reached only by a value cast from outside the enum. The switch has no default, so a compiler
  // can warn when a new format lacks its case.
  return "unknown";
}

AdPosition AdPositionFromName(const std::string& name, AdPosition fallback) {
  static const std::array<std::pair<const char*, AdPosition>, 7> names{{
      {"Top", AdPosition::Top}, {"Bottom", AdPosition::Bottom}, {"TopLeft", AdPosition::TopLeft},
      {"TopRight", AdPosition::TopRight}, {"BottomLeft", AdPosition::BottomLeft},
      {"BottomRight", AdPosition::BottomRight}, {"Center", AdPosition::Center}}};
  // Compares text, not pointers, since `name` is a std::string: "Top" gives AdPosition::Top, while
  // "top" runs through all seven entries and gives the fallback.
  for (auto& [n, p] : names)
    if (name == n) return p;
  return fallback;
}

ScreenOrientation ScreenOrientationFromName(const std::string& name, ScreenOrientation fallback) {
  static const std::array<std::pair<const char*, ScreenOrientation>, 5> names{{
      {"Portrait", ScreenOrientation::Portrait}, {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
      {"LandscapeLeft", ScreenOrientation::LandscapeLeft}, {"LandscapeRight", ScreenOrientation::LandscapeRight},
      {"AutoRotation", ScreenOrientation::AutoRotation}}};
  for (auto& [n, o] : names)
    if (name == n) return o;
  return fallback;
}

std::string ResponseInfo::ToString() const {
  return "{ ResponseId: " + responseId + ", Adapter: " + adapterClassName + ", AdUnit: " + adUnitId + " }";
}

std::string AdError::ToString() const {
  return "{ Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain + " }";
}

}  // namespace rt
