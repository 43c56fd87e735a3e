// What a video button promises the player: a video that pays its caller
// exactly once, on the frame loop, with game time standing still while it
// plays; or, when there is nothing to show, a message that says so.
#include <thread>

#include "ads_fixture.h"
#include "game/ads/AdNotice.h"

namespace {

using rt::AdFormat;

class PayOnceTest : public AdsTest {
 protected:
  RewardCaller* Caller(int* paid) {
    return runtime.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = paid; });
  }
  AdsManager* ArmAndLoad() {
    AdsManager* m = Arm();
    EXPECT_TRUE(RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }));
    driver.Frames(2);
    return m;
  }
  bool OnScreen(AdFormat f) const { return presenter.showing() && presenter.current().format == f; }
  bool Told() const {
    AdNotice* n = AdsManager::Instance ? AdsManager::Instance->Notice.get() : nullptr;
    return n && n->showing() && n->text() == AdsManager::kNoVideoText;
  }
};

// A level opened directly (--level, --autoplay) never passes the consent
// screen, which used to be the only step that switched the client to the
// frame loop: reward steps then ran on the client's worker thread.
TEST_F(PayOnceTest, RewardStepsRunOnTheFrameLoopWithoutTheConsentScreen) {
  AdsManager* m = CreateManager();  // as main() does for --level: no consent step
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }));
  driver.Frames(2);
  EXPECT_TRUE(ads.raisesAdEventsOnFrameLoop());
  const std::thread::id loop = std::this_thread::get_id();
  std::thread::id paidOn;
  class Recorder : public rt::ComponentOf<Recorder> {
   public:
    std::thread::id* where = nullptr;
    void Pay() { *where = std::this_thread::get_id(); }
  };
  Recorder* r = runtime.CreateObject("Caller")->AddComponent<Recorder>([&](Recorder& c) { c.where = &paidOn; });
  m->Show_Ad_Reward({r, &Recorder::Pay});
  driver.Frame();
  ASSERT_TRUE(presenter.WatchToEnd());
  FinishAd();
  EXPECT_EQ(paidOn, loop);
}

// The network came back in the very frame a rewarded interstitial closed: the
// close and the comeback each queued a load, two ads loaded, the handlers were
// bound twice to the second and the next video paid twice.
TEST_F(PayOnceTest, TheNetworkBackInTheCloseFrameStillGivesOneLoadAndOnePayment) {
  AdsManager* m = ArmAndLoad();
  int first = 0, second = 0, third = 0;
  m->Show_Ad_Reward(Caller(&first)->Step());  // the rewarded ad
  driver.Frame();
  presenter.WatchToEnd();
  FinishAd();
  ASSERT_EQ(first, 1);
  m->Show_Ad_Reward(Caller(&second)->Step());  // the rewarded interstitial
  driver.Frame();
  ASSERT_TRUE(OnScreen(AdFormat::RewardedInterstitial));
  runtime.SetReachability(rt::NetworkReachability::NotReachable);
  driver.Frame();
  const size_t loads = ads.LoadCount(AdFormat::RewardedInterstitial);
  presenter.WatchToEnd();  // its close is raised in the next frame...
  runtime.SetReachability(rt::NetworkReachability::ReachableViaLocalAreaNetwork);  // ...when the network is back
  driver.Frames(3);
  EXPECT_EQ(second, 1);
  ASSERT_TRUE(RunUntil([&] { return m->rewardedInterstitialHighECPMLoaded && m->rewardBasedVideo; }));
  driver.Frames(2);
  EXPECT_EQ(ads.LoadCount(AdFormat::RewardedInterstitial), loads + 1);
  m->Show_Ad_Reward(Caller(&third)->Step());  // the rewarded ad again
  driver.Frame();
  presenter.WatchToEnd();
  FinishAd();
  int fourth = 0;
  m->Show_Ad_Reward(Caller(&fourth)->Step());  // and the new rewarded interstitial
  driver.Frame();
  ASSERT_TRUE(OnScreen(AdFormat::RewardedInterstitial));
  presenter.WatchToEnd();
  FinishAd();
  EXPECT_EQ(third, 1);
  EXPECT_EQ(fourth, 1);
}

// The network dropped and came back while a rewarded video played: the load
// that started then was thrown away by the close; and when that load failed,
// the watched video paid nothing at all.
TEST_F(PayOnceTest, ADropAndReturnDuringAVideoKeepsItsLoadAndTheVideoStillPays) {
  for (bool loadFails : {false, true}) {
    SCOPED_TRACE(loadFails ? "the load during the video fails" : "the load during the video fills");
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    auto& shown = dynamic_cast<rt::HeadlessAdPresenter&>(client.presenter());
    client.script().QueueLoad(AdFormat::Rewarded, rt::LoadOutcome::Fill());
    if (loadFails) client.script().QueueLoad(AdFormat::Rewarded, rt::LoadOutcome::NoFill());
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    ASSERT_TRUE(drive.RunUntil([&] { return m->rewardBasedVideo != nullptr; }));
    drive.Frames(2);
    int paid = 0;
    m->Show_Ad_Reward(run.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &paid; })->Step());
    drive.Frame();
    ASSERT_TRUE(shown.showing());
    run.SetReachability(rt::NetworkReachability::NotReachable);
    drive.RunFor(1);
    run.SetReachability(rt::NetworkReachability::ReachableViaCarrierDataNetwork);
    drive.RunFor(2);  // the load of the comeback has answered by now
    ASSERT_TRUE(shown.showing());
    const std::shared_ptr<rt::RewardedAd> loadedMeanwhile = m->rewardBasedVideo;
    ASSERT_TRUE(shown.WatchToEnd());
    drive.Frames(3);
    EXPECT_EQ(paid, 1);
    if (!loadFails) {
      EXPECT_TRUE(loadedMeanwhile && loadedMeanwhile->CanShowAd());
      EXPECT_EQ(m->rewardBasedVideo, loadedMeanwhile);  // kept, not thrown away by the close
      EXPECT_EQ(client.LoadCount(AdFormat::Rewarded), 2u);
    }
  }
}

// Each failed rewarded retry used to leave one more LoadRewarded_Ad entry in
// the fallback event, so later failures ran it once per stale entry.
TEST_F(PayOnceTest, FailedRetriesLeaveNoStaleFallbackEntries) {
  runtime.settings().MergeText(R"({"ads": {"retry": {"firstSeconds": 1, "factor": 1}}})");
  for (int i = 0; i < 5; ++i) ads.script().QueueLoad(AdFormat::Rewarded, rt::LoadOutcome::NoFill());
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo != nullptr; }, 30));
  EXPECT_EQ(ads.LoadCount(AdFormat::Rewarded), 6u);
  EXPECT_TRUE(AdsManager::RewardVideo_Tier2.empty());
  EXPECT_TRUE(AdsManager::Int_Tier2.empty());
}

// The countdown of a level must not eat the seconds of a video: game time
// stands still under every full-screen format and goes on where it stood.
TEST_F(PayOnceTest, GameTimeStandsStillUnderEveryFullScreenAd) {
  AdsManager* m = ArmAndLoad();
  ASSERT_TRUE(RunUntil([&] { return AdsManager::iAdStatus == AdsStatus::Loaded; }));
  driver.RunFor(1);
  struct Case {
    AdFormat format;
    std::function<void()> show;
  };
  int paid = 0;
  RewardCaller* caller = Caller(&paid);
  const Case cases[] = {
      {AdFormat::Rewarded, [&] { m->Show_Ad_Reward(caller->Step()); }},
      {AdFormat::RewardedInterstitial, [&] { m->Show_Ad_Reward(caller->Step()); }},
      {AdFormat::Interstitial, [&] { m->ShowInterstitialAd(); }},
      {AdFormat::AppOpen, [&] { ads.NotifyAppState(rt::AppState::Foreground); }},
  };
  runtime.SetTimeScale(0.5f);  // whatever it was, it comes back
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::AdFormatName(c.format));
    c.show();
    driver.Frames(2);
    ASSERT_TRUE(OnScreen(c.format));
    const double at = runtime.clock().time;
    driver.RunFor(2);
    EXPECT_EQ(runtime.clock().time, at);
    EXPECT_EQ(m->adsHoldingTime(), 1u);
    presenter.WatchToEnd();
    driver.Frames(2);
    EXPECT_EQ(runtime.clock().timeScale, 0.5f);
    EXPECT_GT(runtime.clock().time, at);
    driver.RunFor(4);  // every format reloads
  }
  EXPECT_EQ(paid, 2);
}

TEST_F(PayOnceTest, APressWithNoVideoReadySaysSoAndAnEmptyTurnGoesToTheReadyFormat) {
  ads.script().QueueLoad(AdFormat::RewardedInterstitial, rt::LoadOutcome::NoFill());
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo && AdsManager::riAdStatus == AdsStatus::NoInventory; }));
  driver.Frames(2);
  int paid = 0;
  m->Show_Ad_Reward(Caller(&paid)->Step());  // the rewarded ad's turn
  driver.Frame();
  presenter.WatchToEnd();
  FinishAd();
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo != nullptr; }));
  driver.Frames(2);
  m->Show_Ad_Reward(Caller(&paid)->Step());  // the empty rewarded interstitial's turn: the rewarded ad plays
  driver.Frame();
  EXPECT_TRUE(OnScreen(AdFormat::Rewarded));
  EXPECT_FALSE(Told());
  presenter.WatchToEnd();
  FinishAd();
  EXPECT_EQ(paid, 2);

  runtime.SetReachability(rt::NetworkReachability::NotReachable);  // nothing can load now
  driver.RunFor(1);
  m->Show_Ad_Reward(Caller(&paid)->Step());
  driver.Frame();
  EXPECT_FALSE(presenter.showing());
  EXPECT_TRUE(Told());
  driver.RunFor(AdNotice::kSeconds + 0.1f);
  EXPECT_FALSE(Told());  // gone after a while
  EXPECT_EQ(paid, 2);
}

TEST_F(PayOnceTest, AVideoThatFailsToOpenSaysSoToo) {
  ads.script().QueueShow(AdFormat::Rewarded, rt::ShowOutcome::FailToOpen("broken"));
  AdsManager* m = ArmAndLoad();
  int paid = 0;
  m->Show_Ad_Reward(Caller(&paid)->Step());
  driver.Frames(2);
  EXPECT_FALSE(presenter.showing());
  EXPECT_TRUE(Told());
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(runtime.clock().timeScale, 1.0f);
}

}  // namespace
