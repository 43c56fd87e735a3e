/*
 * Asks AdsManager for rewarded ads on a headless presenter and checks which format comes up and
 * how often the caller's step is paid. The path is the same throughout: wait for the loads, hand
 * over a RewardCaller's step, run a frame so the ad is on screen, end the ad, run on so its events
 * arrive, then read the counter. Turns start with the rewarded ad, so on a fresh run the rewarded
 * interstitial is reached by spending one request first. AdsManager keeps static state, so tests
 * that loop over cases reset it before building each new runtime.
 */
#include "ads_fixture.h"

namespace {

using rt::AdFormat;

// The helpers work on the fixture's own runtime; the tests that loop over cases build a separate
// one per pass and do without them.
class RewardTest : public AdsTest {
 protected:
  // A new object per call gives each request its own counter. The component keeps the pointer, so
  // the int has to outlive any payment.
  RewardCaller* Caller(int* paid) {
    return runtime.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = paid; });
  }
  // Armed, then waits until the rewarded ad (and the rewarded interstitial,
  // unless its load is scripted to fail) have loaded and bound their handlers.
  AdsManager* ArmAndLoad(bool rewardedInterstitial = true) {
    AdsManager* m = Arm();
    // EXPECT because ASSERT cannot be used in a function that returns a value; after a timeout the
    // test still goes on with m. Waiting for NoInventory makes sure the scripted failure has come
    // back, not merely that the rewarded ad is in.
    EXPECT_TRUE(RunUntil([&] {
      return m->rewardBasedVideo && (rewardedInterstitial ? m->rewardedInterstitialHighECPMLoaded
                                                          : AdsManager::riAdStatus == AdsStatus::NoInventory);
    }));
    driver.Frames(2);
    return m;
  }
  bool OnScreen(AdFormat f) const { return presenter.showing() && presenter.current().format == f; }
};

TEST_F(RewardTest, RequestsAlternateAndAFormatWithNothingReadyShowsNothing) {
  // Queued before arming, so that the first rewarded interstitial load takes it.
  ads.script().QueueLoad(AdFormat::RewardedInterstitial, rt::LoadOutcome::NoFill());
  AdsManager* m = ArmAndLoad(false);
  int paid1 = 0, paid2 = 0, paid3 = 0;

  m->Show_Ad_Reward(Caller(&paid1)->Step());  // the rewarded ad
  driver.Frame();
  ASSERT_TRUE(OnScreen(AdFormat::Rewarded));
  presenter.WatchToEnd();
  FinishAd();
  EXPECT_EQ(paid1, 1);

  // An empty turn is still spent: this request does not fall back on the rewarded ad, and the next
  // one goes to the rewarded ad again.
  m->Show_Ad_Reward(Caller(&paid2)->Step());  // the rewarded interstitial: none loaded
  driver.RunFor(1);
  EXPECT_EQ(ads.ShowCount(AdFormat::RewardedInterstitial), 0u);
  EXPECT_FALSE(presenter.showing());

  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo != nullptr; }));  // reloaded after the close
  driver.Frames(2);
  m->Show_Ad_Reward(Caller(&paid3)->Step());  // the rewarded ad again
  driver.Frame();
  ASSERT_TRUE(OnScreen(AdFormat::Rewarded));
  presenter.WatchToEnd();
  FinishAd();
  // The third ad pays its own caller alone; the request that showed nothing is not paid late.
  EXPECT_EQ(paid1, 1);
  EXPECT_EQ(paid2, 0);
  EXPECT_EQ(paid3, 1);
}

TEST_F(RewardTest, TwoRequestsWithBothLoadedShowTheRewardedAdThenTheRewardedInterstitial) {
  AdsManager* m = ArmAndLoad();
  int paid1 = 0, paid2 = 0;
  m->Show_Ad_Reward(Caller(&paid1)->Step());
  driver.Frame();
  EXPECT_TRUE(OnScreen(AdFormat::Rewarded));
  presenter.WatchToEnd();
  FinishAd();
  m->Show_Ad_Reward(Caller(&paid2)->Step());
  driver.Frame();
  EXPECT_TRUE(OnScreen(AdFormat::RewardedInterstitial));
  presenter.WatchToEnd();
  FinishAd();
  EXPECT_EQ(paid1, 1);
  EXPECT_EQ(paid2, 1);
}

TEST_F(RewardTest, AfterTheRewardedAdClosesOnlyTheRewardedInterstitialCanBeReady) {
  for (bool interstitialReady : {true, false}) {
    SCOPED_TRACE(interstitialReady);
    // Statics outlive a Runtime: a NoInventory left in riAdStatus by an earlier run could satisfy
    // the wait below before this run's load had settled.
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    client.SetRaiseAdEventsOnFrameLoop(true);
    if (!interstitialReady) client.script().QueueLoad(AdFormat::RewardedInterstitial, rt::LoadOutcome::NoFill());
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    ASSERT_TRUE(drive.RunUntil([&] {
      return m->rewardBasedVideo &&
             (m->rewardedInterstitialHighECPMLoaded || AdsManager::riAdStatus == AdsStatus::NoInventory);
    }));
    drive.Frames(2);
    int paid = 0;
    m->Show_Ad_Reward(run.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &paid; })->Step());
    drive.Frame();
    auto& shown = dynamic_cast<rt::HeadlessAdPresenter&>(client.presenter());
    ASSERT_TRUE(shown.WatchToEnd());
    // Read before another frame runs, so the reload that follows the close is not yet counted.
    const size_t loadsBefore = client.LoadCount(AdFormat::Rewarded);
    ASSERT_TRUE(drive.RunUntil([&] { return m->rewardBasedVideo == nullptr; }, 1));
    drive.Frame();
    EXPECT_EQ(client.LoadCount(AdFormat::Rewarded), loadsBefore + 1);  // the next load went out at once
    // The new rewarded load is out but not back, so readiness rests on the rewarded interstitial
    // alone; once the load arrives, both passes are ready.
    EXPECT_EQ(m->IsRewardAdReady(), interstitialReady);
    EXPECT_TRUE(drive.RunUntil([&] { return m->IsRewardAdReady() && m->rewardBasedVideo; }, 2));
  }
}

// The rewarded ad pays only once watched to the end; the rewarded
// interstitial pays when it closes, closed early or not. Each pays once.
TEST_F(RewardTest, TheRewardedAdPaysWhenWatchedTheRewardedInterstitialWhenClosedEachOnce) {
  struct Case {
    AdFormat format;
    bool closeEarly;
    // Exact count expected, so a double payment fails as well as a missing one.
    int paid;
  };
  // Case is spelled out per element because a range-for cannot deduce a type from nested bare
  // braces.
  for (const Case& c : {Case{AdFormat::RewardedInterstitial, true, 1}, Case{AdFormat::Rewarded, true, 0},
                        Case{AdFormat::RewardedInterstitial, false, 1}, Case{AdFormat::Rewarded, false, 1}}) {
    SCOPED_TRACE(std::string(rt::AdFormatName(c.format)) + (c.closeEarly ? " closed early" : " watched"));
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    // A cast to a reference throws if the presenter is of another type, which fails the test at
    // once.
    auto& shown = dynamic_cast<rt::HeadlessAdPresenter&>(client.presenter());
    client.SetRaiseAdEventsOnFrameLoop(true);
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    ASSERT_TRUE(drive.RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }));
    drive.Frames(2);
    int paid = 0, skipped = 0;
    auto* caller = run.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& r) { r.paid = &paid; });
    // Takes the payment of the ad shown merely to pass the turn. For the rewarded interstitial
    // closed early, skipped gets that first reward and paid goes from 0 to 1 on the second ad.
    auto* other = run.CreateObject("Other")->AddComponent<RewardCaller>([&](RewardCaller& r) { r.paid = &skipped; });
    if (c.format == AdFormat::RewardedInterstitial) {  // the first request goes to the rewarded ad
      m->Show_Ad_Reward(other->Step());
      drive.Frame();
      shown.WatchToEnd();
      drive.RunFor(0.2f);
    }
    m->Show_Ad_Reward(caller->Step());
    drive.Frame();
    ASSERT_TRUE(shown.showing());
    ASSERT_EQ(shown.current().format, c.format);
    if (c.closeEarly) {
      // The close button comes up some time into the ad, so closing early has to wait for it.
      drive.RunUntil([&] { return shown.closeButtonShown(); });
      ASSERT_TRUE(shown.CloseEarly());
    } else {
      ASSERT_TRUE(shown.WatchToEnd());
    }
    drive.RunFor(0.2f);
    EXPECT_EQ(paid, c.paid);
  }
}

// The player leaves the caller's screen while the video plays: the reward
// step is dropped when the ad pays, and nothing touches the destroyed caller.
TEST_F(RewardTest, ARewardStepThatOutlivesItsScreenIsDropped) {
  for (AdFormat format : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
    SCOPED_TRACE(rt::AdFormatName(format));
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    auto& shown = dynamic_cast<rt::HeadlessAdPresenter&>(client.presenter());
    client.SetRaiseAdEventsOnFrameLoop(true);
    int paid = 0, first = 0;
    run.RegisterScreen("Level", 1, [&](rt::Runtime& r) {
      // Built by the screen, so this caller is destroyed when Menu replaces Level.
      r.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &paid; });
    });
    run.RegisterScreen("Menu", 2, [](rt::Runtime&) {});
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    run.LoadScreen("Level");
    ASSERT_TRUE(drive.RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }));
    drive.Frames(2);
    if (format == AdFormat::RewardedInterstitial) {
      m->Show_Ad_Reward(run.CreateObject("Keep")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &first; })->Step());
      drive.Frame();
      shown.WatchToEnd();
      drive.RunFor(0.2f);
      ASSERT_EQ(first, 1);
    }
    // Cleared so that the message looked for below can come only from the request under test.
    log.Clear();
    m->Show_Ad_Reward(run.FindComponent<RewardCaller>()->Step());
    drive.Frame();
    ASSERT_EQ(shown.current().format, format);
    run.LoadScreen("Menu");
    drive.Frame();
    // The step handed over above has now outlived its caller while the ad is still playing.
    ASSERT_EQ(run.FindComponent<RewardCaller>(), nullptr);
    ASSERT_TRUE(shown.WatchToEnd());
    drive.RunFor(0.2f);
    // The counter lives in the test, not in the caller, so it can still be read after the caller
    // is destroyed.
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(log.Contains("Reward step dropped: its caller has gone."));
    EXPECT_EQ(AdsManager::Instance.get(), m);  // the ads manager went on across the change
  }
}

}  // namespace
