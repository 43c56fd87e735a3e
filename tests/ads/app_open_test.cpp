/*
 * Checks when an app-open ad is shown, and when the next one is loaded, as the app leaves the
 * foreground and returns to it. Each case arms the manager with scripted adapters and load
 * outcomes, sends state changes through the client, runs a few frames so they take effect, and
 * then reads the show counts, load counts and log lines.
 */
#include "ads_fixture.h"

namespace {

using rt::AdFormat;
using rt::AppState;

class AppOpenTest : public AdsTest {
 protected:
  // Armed with an app-open ad held (or, scripted so, with its load failed).
  AdsManager* ArmWithAppOpen(bool fill = true, const char* adapter = "rt.Sim.MobileAds") {
    // Queued before Arm, because the load that takes this outcome follows from arming.
    if (!fill) ads.script().QueueLoad(AdFormat::AppOpen, rt::LoadOutcome::NoFill());
    ads.script().SetAdapters({{adapter, {rt::AdapterState::Ready, "Simulated", 0}}});
    AdsManager* m = Arm();
    driver.RunFor(Setting("ads.client.loadSeconds") + 0.1f);
    return m;
  }
  void ComeBack() {
    ads.NotifyAppState(AppState::Background);
    ads.NotifyAppState(AppState::Foreground);
    driver.Frames(2);
  }
  bool AppOpenOnScreen() const { return presenter.showing() && presenter.current().format == AdFormat::AppOpen; }
};

TEST_F(AppOpenTest, ComingBackWithNoAdHeldDoesNothing) {
  ArmWithAppOpen(false);
  EXPECT_TRUE(log.Contains("Failed to load the ad. (reason: "));
  ComeBack();
  EXPECT_EQ(ads.ShowCount(AdFormat::AppOpen), 0u);
  EXPECT_EQ(ads.LoadCount(AdFormat::AppOpen), 1u);  // a failed load is not retried
}

TEST_F(AppOpenTest, ComingBackWhileTheAdIsOnScreenDoesNothing) {
  ArmWithAppOpen();
  ComeBack();
  ASSERT_TRUE(AppOpenOnScreen());
  EXPECT_TRUE(log.Contains("Displayed app open ad"));
  ComeBack();
  EXPECT_EQ(ads.ShowCount(AdFormat::AppOpen), 1u);
}

TEST_F(AppOpenTest, TheNextAdIsAskedForTwoSecondsAfterTheClose) {
  ArmWithAppOpen();
  ComeBack();
  ASSERT_TRUE(presenter.WatchToEnd());
  ASSERT_TRUE(RunUntil([&] { return log.Contains("Closed app open ad"); }));
  const double closedAt = runtime.clock().time;
  driver.RunFor(1);
  ComeBack();  // nothing held in between
  EXPECT_EQ(ads.ShowCount(AdFormat::AppOpen), 1u);
  // A little over 1 s has passed since the close, so 3 s more is ample for a load due at 2 s.
  ASSERT_TRUE(RunUntil([&] { return ads.LoadCount(AdFormat::AppOpen) == 2; }, 3));
  EXPECT_TRUE(Near(runtime.clock().time - closedAt, 2.0)) << runtime.clock().time - closedAt;
}

TEST_F(AppOpenTest, SubscribedTwiceOneComebackAsksTwiceAndBindsTwice) {
  ArmWithAppOpen(true, "rt.ExampleClass.MobileAds");
  // With this adapter name the event has two handlers, so the single Foreground below asks for two
  // shows. The second is refused because the ad is already up, yet the close is bound twice and
  // logs two lines.
  ASSERT_EQ(ads.AppStateChanged.count(), 2u);
  ads.NotifyAppState(AppState::Foreground);
  driver.Frames(2);
  EXPECT_EQ(ads.ShowCount(AdFormat::AppOpen), 2u);
  EXPECT_TRUE(log.Contains("Ad network: the appOpen ad is already on screen"));
  ASSERT_TRUE(presenter.WatchToEnd());
  driver.Frames(2);
  EXPECT_EQ(log.Count("Closed app open ad"), 2u);
}

}  // namespace
