// The three banner slots: tiers and their events, BigBanner panels, what the
// show operations do without an ad or with a broken view, and the room the
// banners take from the safe area.
#include "ads_fixture.h"
#include "game/ads/BigBanner.h"
#include "platform/core/object.h"
#include "platform/device/device.h"

namespace {

using rt::AdFormat;
using rt::AdPosition;

class BannerTest : public AdsTest {
 protected:
  // Arms the manager with the first banner at the top and the second at the bottom, then waits
  // until both small banners and the medium one have loaded. A timeout is only an EXPECT here, so
  // the caller goes on after it with a failed test.
  AdsManager* ArmAndLoad() {
    AdsManager* m = Arm([](AdsManager& a) {
      a.banner1 = AdPosition::Top;
      a.banner2 = AdPosition::Bottom;
    });
    EXPECT_TRUE(RunUntil([&] {
      return AdsManager::isSmallBannerLoadedFirst && AdsManager::isSmallBannerLoadedSecond && AdsManager::isMediumBannerLoaded;
    }));
    driver.Frame();
    return m;
  }
  rt::Device& device() { return rt::Device::Of(runtime); }
};

TEST_F(BannerTest, AFailedMediumTierOfTheMediumBannerFallsToItsLowTierWithItsEvents) {
  // Outcomes are used up in the order the loads are asked for: first small banner, second small
  // banner, then the medium one. The low tier's load comes after these three, has nothing queued
  // and fills.
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // first small banner
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // second small banner
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill());  // medium banner, medium tier
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return !AdsManager::Big_Banner_ME; }));
  const std::vector<std::string> names = events.names();
  // Searching a copy of the names gives an iterator that stays valid while more events arrive. The
  // next two checks make sure that both it and its successor exist before the successor is read.
  const auto noInventory = std::find(names.begin(), names.end(), "Pubnet_MB_NoInventory_M_Ecpm");
  ASSERT_NE(noInventory, names.end());
  ASSERT_NE(noInventory + 1, names.end());
  EXPECT_EQ(*(noInventory + 1), "Pubnet_MB_LoadRequest_L_Ecpm");  // at once
  EXPECT_TRUE(AdsManager::Big_Banner_LE);
  ASSERT_TRUE(m->MediumBannerLowEcpm);
  EXPECT_EQ(m->MediumBannerLowEcpm->position(), AdPosition::BottomLeft);
  ASSERT_TRUE(RunUntil([&] { return AdsManager::isMediumBannerLoaded; }));
  EXPECT_EQ(events.Count("Pubnet_MB_Loaded_L_Ecpm"), 1u);
  EXPECT_FALSE(m->MediumBannerLowEcpm->visible());  // loaded hidden

  m->Show_BannerAd_Medium(AdPosition::Center);
  EXPECT_TRUE(m->MediumBannerLowEcpm->visible());
  EXPECT_EQ(m->MediumBannerLowEcpm->position(), AdPosition::Center);
  EXPECT_EQ(events.Count("Pubnet_MB_ShowCall_L_Ecpm"), 1u);
  EXPECT_EQ(events.Count("Pubnet_MB_ShowCall_M_Ecpm"), 0u);
}

TEST_F(BannerTest, ABigBannerPanelShowsTheMediumBannerBeforeAndAfterItLoadsAndGivesTheSecondBannerBack) {
  for (bool loadedFirst : {false, true}) {
    SCOPED_TRACE(loadedFirst ? "after the load" : "before the load");
    // The slot flags are static and outlive a runtime, so they are reset before each pass builds
    // its own; otherwise the second pass would start with the banners already marked as loaded.
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    // This waits for the view to exist, not for its load. In the first pass the panel therefore
    // opens on a banner that is still loading, which the check of isMediumBannerLoaded below
    // confirms.
    ASSERT_TRUE(drive.RunUntil([&] { return m->MediumBannerMediumEcpm != nullptr; }));
    if (loadedFirst) {
      ASSERT_TRUE(drive.RunUntil([&] { return AdsManager::isMediumBannerLoaded && AdsManager::isSmallBannerLoadedSecond; }));
    }
    EXPECT_EQ(AdsManager::isMediumBannerLoaded, loadedFirst);
    // The panel is created inactive so that `pos` is set before SetActive opens it.
    rt::Object* panel = run.CreateObject("Panel", nullptr, false);
    panel->AddComponent<BigBanner>([](BigBanner& b) { b.pos = AdPosition::Top; });
    panel->SetActive(true);
    EXPECT_TRUE(m->MediumBannerMediumEcpm->visible());
    EXPECT_EQ(m->MediumBannerMediumEcpm->position(), AdPosition::Top);
    EXPECT_FALSE(m->SmallBanner_R_Medium_Ecpm->visible());
    // In the first pass the loads finish while the panel is open, and neither may undo what it set
    // up: the medium banner stays up and the second small banner, loaded only now, stays hidden.
    // In the second pass the condition already holds.
    ASSERT_TRUE(drive.RunUntil([&] { return AdsManager::isMediumBannerLoaded && AdsManager::isSmallBannerLoadedSecond; }));
    EXPECT_TRUE(m->MediumBannerMediumEcpm->visible());  // still there once loaded
    EXPECT_FALSE(m->SmallBanner_R_Medium_Ecpm->visible());
    panel->SetActive(false);
    EXPECT_FALSE(m->MediumBannerMediumEcpm->visible());
    EXPECT_TRUE(m->SmallBanner_R_Medium_Ecpm->visible());
    (void)client;
  }
}

TEST_F(BannerTest, OnItsLowTierTheFirstBannerShowsItsLowViewAndOnlyItsMediumFailureIsLogged) {
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill("first no fill"));   // first small, medium
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill("second no fill"));  // second small, medium
  AdsManager* m = Arm([](AdsManager& a) { a.banner1 = AdPosition::TopLeft; });
  ASSERT_TRUE(RunUntil([&] { return AdsManager::isSmallBannerLoadedFirst && AdsManager::isSmallBannerLoadedSecond; }));
  EXPECT_TRUE(log.Contains("Banner view failed to load an ad with error : first no fill"));
  // The second slot fails its medium tier too, but without a line. Giving the two failures
  // different texts is what tells them apart in the log.
  EXPECT_FALSE(log.Contains("second no fill"));
  EXPECT_TRUE(AdsManager::FirstBanner_Low_Ecpm);
  ASSERT_TRUE(m->SmallBanner_L_Low_ECPM);
  // Moves the view away from its place first, so that finding it at TopLeft afterwards proves that
  // Show_BannerAd1 applies banner1 again.
  m->SmallBanner_L_Low_ECPM->SetPosition(AdPosition::Center);
  m->Show_BannerAd1();
  EXPECT_TRUE(m->SmallBanner_L_Low_ECPM->visible());
  EXPECT_EQ(m->SmallBanner_L_Low_ECPM->position(), AdPosition::TopLeft);
  EXPECT_FALSE(m->SmallBanner_L_Medium_Ecpm->visible());
}

TEST_F(BannerTest, ShowCallsWithoutViewsOrWithBrokenViewsDoNothingAndThrowNothing) {
  AdsManager* armed = CreateManager();  // not armed yet: no view exists
  EXPECT_NO_THROW({
    armed->Show_BannerAd1();
    armed->Show_BannerAd2();
    armed->Show_BannerAd_Medium(AdPosition::Bottom);
    armed->Hide_BannerAd_Medium();
  });
  // This arms the manager created above: its views are made and loaded only from here on, which is
  // why the calls before it met no view at all.
  ads.SetRaiseAdEventsOnFrameLoop(true);
  ASSERT_TRUE(RunUntil([&] {
    return AdsManager::isSmallBannerLoadedFirst && AdsManager::isSmallBannerLoadedSecond && AdsManager::isMediumBannerLoaded;
  }));
  for (auto* v : {&armed->SmallBanner_L_Medium_Ecpm, &armed->SmallBanner_R_Medium_Ecpm, &armed->MediumBannerMediumEcpm})
    (*v)->Destroy();  // the client refuses every call on them now
  EXPECT_NO_THROW({
    armed->Show_BannerAd1();
    armed->Hide_BannerAd1();
    armed->Show_BannerAd2();
    armed->Show_BannerAd_Medium(AdPosition::Bottom);
    armed->Hide_BannerAd_Medium();
  });
  EXPECT_TRUE(ads.bannersOnScreen().empty());
}

TEST_F(BannerTest, TheSafeAreaLeavesOutTheRoomOfEachBannerWhileItShows) {
  device().SetScreenSize({1080, 1920});
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, 0, 1080, 1920}));  // nothing shows yet
  AdsManager* armed = ArmAndLoad();
  // At 3 pixels per dp a small banner is 50 * 3 = 150 pixels high and the medium one 250 * 3 =
  // 750.
  const float banner = 50 * device().pixelsPerDp(), medium = 250 * device().pixelsPerDp();
  EXPECT_FLOAT_EQ(banner, 150);
  // The safe area counts y from the bottom, so the bottom banner moves its origin up to 150 and
  // both banners shorten it: 1920 - 300 = 1620.
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, banner, 1080, 1920 - 2 * banner}));
  // Banner rectangles count y from the top instead. The view is 960 wide and centred, (1080 - 960)
  // / 2 = 60, and the bottom one starts at 1920 - 150 = 1770.
  EXPECT_EQ(ads.BannerRect(*armed->SmallBanner_L_Medium_Ecpm), (rt::Rect{60, 0, 960, 150}));
  EXPECT_EQ(ads.BannerRect(*armed->SmallBanner_R_Medium_Ecpm), (rt::Rect{60, 1770, 960, 150}));

  armed->Hide_BannerAd1();
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, banner, 1080, 1920 - banner}));
  rt::Object* panel = runtime.CreateObject("Panel", nullptr, false);
  panel->AddComponent<BigBanner>([](BigBanner& b) { b.pos = AdPosition::Bottom; });
  panel->SetActive(true);  // the medium banner takes the second one's place
  // Only the medium banner shows now, since the first is hidden and the second has given way: the
  // origin is 750 and the height 1920 - 750 = 1170.
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, medium, 1080, 1920 - medium}));
  panel->SetActive(false);
  armed->Show_BannerAd1();
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, banner, 1080, 1920 - 2 * banner}));

  // A notch: the banner stands below it and the safe area leaves out both.
  runtime.settings().Set("device.safeArea.top", 0.05f);
  driver.Frame();
  EXPECT_EQ(ads.BannerRect(*armed->SmallBanner_L_Medium_Ecpm), (rt::Rect{60, 96, 960, 150}));
  // The notch takes 0.05 * 1920 = 96 pixels at the top, so the height is 1920 - 96 - 300 = 1524,
  // while the origin stays at 150 because nothing changed at the bottom.
  EXPECT_EQ(device().safeArea(), (rt::Rect{0, banner, 1080, 1920 - 96 - 2 * banner}));
}

// The screen is laid out once: a banner's room is kept from the moment it is
// asked for, so buttons do not jump from under a finger when it lands; a slot
// with nothing to show gives its room back.
TEST_F(BannerTest, ABannersRoomIsKeptFromItsRequestAndGivenBackWhenNothingComes) {
  device().SetScreenSize({1080, 1920});
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // first small banner
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill());  // second, medium tier
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // medium banner
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill());  // second, low tier
  AdsManager* m = Arm([](AdsManager& a) {
    a.banner1 = AdPosition::Top;
    a.banner2 = AdPosition::Bottom;
  });
  ASSERT_TRUE(RunUntil([&] { return m->SmallBanner_L_Medium_Ecpm != nullptr; }));
  const float banner = 50 * device().pixelsPerDp();
  EXPECT_FALSE(m->SmallBanner_L_Medium_Ecpm->loaded());
  EXPECT_EQ(device().safeArea().y + device().safeArea().h, 1920 - banner) << "the top banner's room, before it lands";
  const float topEdge = device().safeArea().y + device().safeArea().h;
  ASSERT_TRUE(RunUntil([&] { return AdsManager::isSmallBannerLoadedFirst; }));
  EXPECT_EQ(device().safeArea().y + device().safeArea().h, topEdge) << "nothing moves when it lands";
  ASSERT_TRUE(RunUntil([&] { return m->SmallBanner_R_Low_ECPM && AdsManager::small2ndBannerStatus == AdsStatus::NoInventory; }));
  driver.Frame();
  EXPECT_EQ(device().safeArea().y, 0) << "the bottom slot found nothing and gives its room back";
}

// A low tier that fails no longer leaves the slot empty for the rest of the
// run: after the back-off the slot tries its medium tier again.
TEST_F(BannerTest, AFailedLowTierComesBackToTheMediumTierAfterTheBackOff) {
  runtime.settings().MergeText(R"({"ads": {"retry": {"firstSeconds": 4}}})");
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill());  // first small, medium
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // second small
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::Fill());    // medium banner
  // Fourth in the queue because the low tier is asked for only after the medium tier has failed,
  // behind the loads of the other two slots. The retry finds the queue empty and fills.
  ads.script().QueueLoad(AdFormat::Banner, rt::LoadOutcome::NoFill());  // first small, low
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return AdsManager::smallBannerStatus == AdsStatus::NoInventory && AdsManager::FirstBanner_Low_Ecpm; }));
  // The limit of 10 s covers the 4 s back-off set above and the load that follows it.
  ASSERT_TRUE(RunUntil([&] { return AdsManager::isSmallBannerLoadedFirst; }, 10));
  EXPECT_TRUE(AdsManager::FirstBanner_Medium_Ecpm);
  EXPECT_TRUE(m->SmallBanner_L_Medium_Ecpm->visible() && m->SmallBanner_L_Medium_Ecpm->loaded());
  EXPECT_TRUE(log.Contains("First small banner: first tier again in 4.0 s"));
}

}  // namespace
