/*
 * Turns ad life-cycle values into named analytics events. LogSender looks the name up through
 * EventName and hands it to Analytics_Log, which writes the debug log and then sends the event;
 * Analytics_Log can also be called directly with other text. OnStart stands apart from that path:
 * it starts a dependency check and keeps the resulting app pointer, which the sending methods do
 * not consult.
 */
#include "game/ads/Analytics_Events.h"

#include "game/ads/Logging.h"
#include "platform/services/analytics_client.h"

// The returned text, not the enumerator, is what the client receives: renaming a member leaves the
// reports unchanged, while editing a string reports under another event name. The results are
// string literals, so a caller may keep the pointer and must not free it.
const char* Analytics_Events::EventName(AdEvents Log) {
  switch (Log) {
    case AdEvents::Initializing: return "PubnetInitializing";
    case AdEvents::Initialized: return "PubnetInitialized";
    case AdEvents::LoadInterstitial_High_Ecpm: return "Pubnet_iAd_LoadRequest_H_Ecpm";
    case AdEvents::ShowInterstitial_High_Ecpm: return "Pubnet_iAd_ShowCall_H_Ecpm";
    case AdEvents::Interstitial_WillDisplay_High_Ecpm: return "Pubnet_iAd_WillDisplay_H_Ecpm";
    case AdEvents::Interstitial_Displayed_High_Ecpm: return "Pubnet_iAd_Displayed_H_Ecpm";
    case AdEvents::Interstitial_NoInventory_High_Ecpm: return "Pubnet_iAd_NoInventery_H_Ecpm";
    case AdEvents::Interstitial_Closed_High_Ecpm: return "Pubnet_iAd_Closed_H_Ecpm";
    case AdEvents::LoadRewarded_Ad_High_Ecpm: return "Pubnet_rAd_LoadRequest_H_Ecpm";
    case AdEvents::LoadRewardedInterstitialAd_H_ECPM: return "Pubnet_riAd_LoadRequest_H_Ecpm";
    case AdEvents::RewardedInterstitialAdDisplayed_H_ECPM: return "Pubnet_riAd_Displayed_H_Ecpm";
    case AdEvents::SmallBanner_Load_MediumEcpm: return "Pubnet_AB_LoadRequest_M_Ecpm";
    case AdEvents::SmallBanner_Load_LowEcpm: return "Pubnet_AB_LoadRequest_L_Ecpm";
    case AdEvents::SmallBanner_Show_MediumEcpm: return "Pubnet_AB_ShowCall_M_Ecpm";
    case AdEvents::SmallBanner_Show_LowEcpm: return "Pubnet_AB_ShowCall_L_Ecpm";
    case AdEvents::SmallBannner_Loaded_MediumEcpm: return "Pubnet_AB_Loaded_M_Ecpm";
    case AdEvents::SmallBanner_Loaded_LowEcpm: return "Pubnet_AB_Loaded_L_Ecpm";
    case AdEvents::SmallBanner_Displayed_MediumEcpm: return "Pubnet_AB_Displayed_M_Ecpm";
    case AdEvents::SmallBanner_Displayed_LowEcpm: return "Pubnet_AB_Displayed_L_Ecpm";
    case AdEvents::SmallBanner_NoInventory_MediumEcpm: return "Pubnet_AB_NoInventory_M_Ecpm";
    case AdEvents::SmallBanner_NoInventory_LowEcpm: return "Pubnet_AB_NoInventory_L_Ecpm";
    case AdEvents::MediumBanner_Load_MediumEcpm: return "Pubnet_MB_LoadRequest_M_Ecpm";
    case AdEvents::MediumBanner_Load_LowEcpm: return "Pubnet_MB_LoadRequest_L_Ecpm";
    case AdEvents::MediumBanner_Show_MediumEcpm: return "Pubnet_MB_ShowCall_M_Ecpm";
    case AdEvents::MediumBanner_Show_LowEcpm: return "Pubnet_MB_ShowCall_L_Ecpm";
    case AdEvents::MediumBanner_Loaded_MediumEcpm: return "Pubnet_MB_Loaded_M_Ecpm";
    case AdEvents::MediumBanner_Loaded_LowEcpm: return "Pubnet_MB_Loaded_L_Ecpm";
    case AdEvents::MediumBanner_Displayed_MediumEcpm: return "Pubnet_MB_Displayed_M_Ecpm";
    case AdEvents::MediumBanner_Displayed_LowEcpm: return "Pubnet_MB_Displayed_L_Ecpm";
    case AdEvents::MediumBanner_NoInventory_MediumEcpm: return "Pubnet_MB_NoInventory_M_Ecpm";
    case AdEvents::MediumBanner_NoInventory_LowEcpm: return "Pubnet_MB_NoInventory_L_Ecpm";
    default: return nullptr;  // the twelve silent members, and values outside 0 to 42
  }
}

void Analytics_Events::LogSender(AdEvents Log) {
  const auto value = static_cast<int32_t>(Log);
  // A cast value such as 43 stops here, before the lookup. A silent member passes this test and is
  // stopped by the null test below, which is needed because Analytics_Log takes a std::string and
  // one must not be built from a null pointer.
  if (value < 0 || value > 42) return;
  if (const char* name = EventName(Log)) Analytics_Log(name);
}

void Analytics_Events::Analytics_Log(const std::string& log) {
  // AdsManager::Logs silences only this line; the event below goes out either way, and without the
  // prefix.
  Logging::Log("KTR -> " + log);
  rt::AnalyticsClient::LogEvent(log);
}

void Analytics_Events::OnStart() {
  // The continuation runs on a worker thread: it touches only the shared slot
  // and the debug log, both safe there.
  auto slot = app;
  rt::AnalyticsClient::Get(runtime()).CheckAndFixDependenciesAsync().ContinueWith([slot](rt::DependencyStatus status) {
    // Another status leaves the slot as it was, null at first, and only logs the reason.
    if (status == rt::DependencyStatus::Available) {
      slot->store(rt::AnalyticsClient::DefaultInstance());
    } else {
      Logging::Log(std::string("Could not resolve all analytics dependencies: ") + rt::DependencyStatusName(status));
    }
  });
}
