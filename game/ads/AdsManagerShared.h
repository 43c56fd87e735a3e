// Helpers shared by the files of the ads manager (one file per ad format).
#pragma once

#include <string>

#include "game/ads/AdEvents.h"
#include "game/ads/Analytics_Events.h"
#include "platform/services/ad_network_client.h"

namespace ads_detail {
inline void Report(AdEvents e) { Analytics_Events::LogSender(e); }
inline std::string ErrorText(const rt::AdError* error) { return error ? error->GetMessage() : std::string(); }

// The interstitial is asked for again this long (game time) after a close or a failed load.
constexpr float kInterstitialReloadSeconds = 3.0f;
// The app-open ad is asked for again this long (game time) after it closes or fails to show.
constexpr float kAppOpenReloadSeconds = 2.0f;
}  // namespace ads_detail
