/*
 * Checks how reported ad events become analytics events: which members send a name, which debug
 * line goes with them and where they are stored. Analytics_Events::LogSender is static, so the
 * cases call it directly and read the outcome from the fixture's `events` and `log`, which are
 * cleared wherever one test checks several results in a row. The expected names sit in a table
 * indexed by the integer value of the member. The last case adds Analytics_Events as a component,
 * which starts the dependency check, and destroys it before waiting for the answer.
 */
#include <fstream>
#include <filesystem>
#include <unistd.h>

#include "ads_fixture.h"
#include "game/ads/Analytics_Events.h"
#include "game/ads/Logging.h"

namespace {

// One row pairs a member with the exact event name expected for it. Names are compared letter for
// letter, so a spelling such as NoInventery in the interstitial row has to stay the same as the
// one that is sent.
struct Named {
  AdEvents member;
  const char* name;  // null: the member sends nothing
};

// The vocabulary as whatever reads the analytics data counts it.
const Named kVocabulary[] = {
    {AdEvents::Initializing, "PubnetInitializing"},
    {AdEvents::Initialized, "PubnetInitialized"},
    {AdEvents::LoadInterstitial_High_Ecpm, "Pubnet_iAd_LoadRequest_H_Ecpm"},
    {AdEvents::ShowInterstitial_High_Ecpm, "Pubnet_iAd_ShowCall_H_Ecpm"},
    {AdEvents::Interstitial_WillDisplay_High_Ecpm, "Pubnet_iAd_WillDisplay_H_Ecpm"},
    {AdEvents::Interstitial_Displayed_High_Ecpm, "Pubnet_iAd_Displayed_H_Ecpm"},
    {AdEvents::Interstitial_NoInventory_High_Ecpm, "Pubnet_iAd_NoInventery_H_Ecpm"},
    {AdEvents::Interstitial_Closed_High_Ecpm, "Pubnet_iAd_Closed_H_Ecpm"},
    {AdEvents::Interstitial_Loaded_High_Ecpm, nullptr},
    {AdEvents::LoadRewarded_Ad_High_Ecpm, "Pubnet_rAd_LoadRequest_H_Ecpm"},
    {AdEvents::ShowRewarded_Ad_High_Ecpm, nullptr},
    {AdEvents::Rewarded_Ad_WillDisplay_High_Ecpm, nullptr},
    {AdEvents::Rewarded_Ad_Displayed_High_Ecpm, nullptr},
    {AdEvents::Rewarded_Ad_NoInventory_High_Ecpm, nullptr},
    {AdEvents::Rewarded_Ad_Closed_High_Ecpm, nullptr},
    {AdEvents::Rewarded_Ad_Loaded_High_Ecpm, nullptr},
    {AdEvents::RewardedAdReward_H_ECPM, nullptr},
    {AdEvents::LoadRewardedInterstitialAd_H_ECPM, "Pubnet_riAd_LoadRequest_H_Ecpm"},
    {AdEvents::ShowRewardedInterstitialAd_H_ECPM, nullptr},
    {AdEvents::RewardedInterstitialNoInventory_H_ECPM, nullptr},
    {AdEvents::RewardedInterstitialAdDisplayed_H_ECPM, "Pubnet_riAd_Displayed_H_Ecpm"},
    {AdEvents::RewardedInterstitialAdClosed_H_ECPM, nullptr},
    {AdEvents::RewardedInterstitialAdReward_H_ECPM, nullptr},
    {AdEvents::SmallBanner_Load_MediumEcpm, "Pubnet_AB_LoadRequest_M_Ecpm"},
    {AdEvents::SmallBanner_Load_LowEcpm, "Pubnet_AB_LoadRequest_L_Ecpm"},
    {AdEvents::SmallBanner_Show_MediumEcpm, "Pubnet_AB_ShowCall_M_Ecpm"},
    {AdEvents::SmallBanner_Show_LowEcpm, "Pubnet_AB_ShowCall_L_Ecpm"},
    {AdEvents::SmallBannner_Loaded_MediumEcpm, "Pubnet_AB_Loaded_M_Ecpm"},
    {AdEvents::SmallBanner_Loaded_LowEcpm, "Pubnet_AB_Loaded_L_Ecpm"},
    {AdEvents::SmallBanner_Displayed_MediumEcpm, "Pubnet_AB_Displayed_M_Ecpm"},
    {AdEvents::SmallBanner_Displayed_LowEcpm, "Pubnet_AB_Displayed_L_Ecpm"},
    {AdEvents::SmallBanner_NoInventory_MediumEcpm, "Pubnet_AB_NoInventory_M_Ecpm"},
    {AdEvents::SmallBanner_NoInventory_LowEcpm, "Pubnet_AB_NoInventory_L_Ecpm"},
    {AdEvents::MediumBanner_Load_MediumEcpm, "Pubnet_MB_LoadRequest_M_Ecpm"},
    {AdEvents::MediumBanner_Load_LowEcpm, "Pubnet_MB_LoadRequest_L_Ecpm"},
    {AdEvents::MediumBanner_Show_MediumEcpm, "Pubnet_MB_ShowCall_M_Ecpm"},
    {AdEvents::MediumBanner_Show_LowEcpm, "Pubnet_MB_ShowCall_L_Ecpm"},
    {AdEvents::MediumBanner_Loaded_MediumEcpm, "Pubnet_MB_Loaded_M_Ecpm"},
    {AdEvents::MediumBanner_Loaded_LowEcpm, "Pubnet_MB_Loaded_L_Ecpm"},
    {AdEvents::MediumBanner_Displayed_MediumEcpm, "Pubnet_MB_Displayed_M_Ecpm"},
    {AdEvents::MediumBanner_Displayed_LowEcpm, "Pubnet_MB_Displayed_L_Ecpm"},
    {AdEvents::MediumBanner_NoInventory_MediumEcpm, "Pubnet_MB_NoInventory_M_Ecpm"},
    {AdEvents::MediumBanner_NoInventory_LowEcpm, "Pubnet_MB_NoInventory_L_Ecpm"},
};

class AnalyticsEventsTest : public AdsTest {};

TEST_F(AnalyticsEventsTest, EveryMemberSendsItsNameOrNothingAndTheDebugLineComesFirst) {
  // The loop below indexes the table from 0 to 42, so the size is settled first; with a row
  // missing it would read past the end of the array. Of the 43 rows 12 are null, which leaves 31
  // names that are sent.
  ASSERT_EQ(std::size(kVocabulary), 43u);
  size_t silent = 0;
  for (int32_t value = 0; value < 43; ++value) {
    const Named& row = kVocabulary[value];
    // A row's position must equal its enum value: Initialized, for example, is row 1 and value 1.
    // Adding or moving a member without its row stops the test here.
    ASSERT_EQ(static_cast<int32_t>(row.member), value);
    SCOPED_TRACE(value);
    log.Clear();
    events.Clear();
    std::vector<size_t> eventsWhenLineWritten;
    // Each log line notes how many events had been recorded when it was written. The events were
    // cleared above, so a single 0 means one line, written ahead of its event; a 1 would mean the
    // event went first.
    log.SetObserver([&](std::string_view) { eventsWhenLineWritten.push_back(events.events().size()); });
    Analytics_Events::LogSender(row.member);
    // The observer refers to a vector that lives for this pass alone, so it is taken off before
    // the pass ends.
    log.SetObserver(nullptr);
    if (!row.name) {
      ++silent;
      EXPECT_TRUE(events.names().empty());
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    EXPECT_EQ(events.names(), std::vector<std::string>{row.name});
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("KTR -> ") + row.name});
    EXPECT_EQ(eventsWhenLineWritten, std::vector<size_t>{0});  // logged before it is sent
  }
  EXPECT_EQ(silent, 12u);

  events.Clear();
  log.Clear();
  // The values just outside the enum, 43 above the last member and -1 below the first, must be
  // ignored without an event or a line.
  Analytics_Events::LogSender(static_cast<AdEvents>(43));
  Analytics_Events::LogSender(static_cast<AdEvents>(-1));
  EXPECT_TRUE(events.names().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnalyticsEventsTest, EventsGoToTheDataFolderAsOneJsonLineEach) {
  // A folder of this process: other builds run the same test at the same time.
  const std::string dir = ::testing::TempDir() + "/sf_analytics_events_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  {
    rt::RuntimeConfig config = Config();
    config.dataDir = dir;
    // This second runtime ends with the block, so the file is read back only after it is gone. No
    // frame is driven in it, and both lines carry time 0.0.
    rt::Runtime other(std::move(config));
    rt::AnalyticsClient::Get(other);  // the client created last serves
    Analytics_Events::LogSender(AdEvents::Interstitial_NoInventory_High_Ecpm);
    // This member has a null name in the table, so three calls leave only two lines in the file.
    Analytics_Events::LogSender(AdEvents::RewardedAdReward_H_ECPM);
    Analytics_Events::LogSender(AdEvents::Initialized);
  }
  // `other` is destroyed by now, so the file name comes from the fixture's runtime; both must be
  // configured with the same one.
  std::ifstream in(dir + "/" + runtime.settings().String("analytics.file"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"name":"Pubnet_iAd_NoInventery_H_Ecpm","time":0.0})",
                                             R"({"name":"PubnetInitialized","time":0.0})"}));
  std::filesystem::remove_all(dir);
}

TEST_F(AnalyticsEventsTest, LogsSilencesOnlyTheDebugLines) {
  // True turns the debug lines off, those of LogSender as well as those given to Logging::Log,
  // while the event itself still goes out.
  AdsManager::Logs = true;
  Analytics_Events::LogSender(AdEvents::Initializing);
  Logging::Log("isTest  True");
  EXPECT_EQ(events.names(), std::vector<std::string>{"PubnetInitializing"});
  EXPECT_TRUE(log.lines().empty());
}

// The start-up check answers on a worker thread; events reported meanwhile go
// out at once, and a check that fails is only logged.
TEST_F(AnalyticsEventsTest, StartUpCheckAnswersOffTheFrameLoop) {
  struct Case {
    rt::DependencyStatus status;
    const char* line;  // null: nothing logged
  };
  for (const Case& c : {Case{rt::DependencyStatus::Available, nullptr},
                        Case{rt::DependencyStatus::UnavailableMissing,
                             "Could not resolve all analytics dependencies: UnavailableMissing"}}) {
    SCOPED_TRACE(rt::DependencyStatusName(c.status));
    log.Clear();
    events.Clear();
    // The check gets a length of 0.05 s so that the event and the Destroy below can happen while
    // its answer is still on the way.
    runtime.settings().Set("analytics.checkSeconds", 0.05);
    rt::AnalyticsClient& analytics = rt::AnalyticsClient::Get(runtime);
    analytics.ScriptDependencyStatus(c.status);
    rt::Object* o = runtime.CreateObject("Analytics");
    o->AddComponent<Analytics_Events>();
    driver.Frame();  // starts the check
    Analytics_Events::LogSender(AdEvents::Initializing);
    EXPECT_EQ(events.names(), std::vector<std::string>{"PubnetInitializing"});
    o->Destroy();  // the component may go before the answer comes
    driver.Frame();
    // The log is read only once the worker is done. Without this wait the line could arrive after
    // the count, and the expected 0 could pass merely because it was read too early.
    analytics.WaitForWorkers();
    EXPECT_EQ(log.Count("analytics dependencies"), c.line ? 1u : 0u);
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.line));
    }
  }
}

}  // namespace
