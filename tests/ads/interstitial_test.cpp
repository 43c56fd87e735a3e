// The interstitial: pacing, the loading cover in real versus game time, the
// fake-loading path, the reload after a close, and the back-off that brings
// every full-screen format back after a failed load.
#include "ads_fixture.h"
#include "game/ads/InterAd_Calling.h"
#include "game/state/GameManager.h"
#include "game/screens/MainMenu.h"
#include "platform/core/object.h"

namespace {

using rt::AdFormat;

// Each test first arms the manager, then steps frames by hand. The helpers below read the state
// that the manager and the headless presenter leave behind after those frames.
class InterstitialTest : public AdsTest {
 protected:
  // Waits until the interstitial's status is Loaded, then runs two more frames before handing the
  // manager back. The wait is an EXPECT because a function that returns a value can't use ASSERT,
  // so after a timeout the test still goes on with the manager.
  AdsManager* ArmAndLoad() {
    AdsManager* m = Arm();
    EXPECT_TRUE(RunUntil([&] { return AdsManager::iAdStatus == AdsStatus::Loaded; }));
    driver.Frames(2);
    return m;
  }
  // False also when there is no manager, no cover or no Loading object, so a false answer alone
  // does not prove that a cover was built and then closed.
  bool CoverUp() const {
    InterAd_Calling* cover = AdsManager::Instance ? AdsManager::Instance->Fake_load.get() : nullptr;
    return cover && cover->Loading && cover->Loading->activeSelf();
  }
  // The presenter's current ad is read only once something is known to be showing.
  bool OnScreen(AdFormat f) const { return presenter.showing() && presenter.current().format == f; }
};

// Stands in for the caller of an interstitial. It counts its runs rather than setting a flag, so a
// callback run twice fails the tests as surely as one never run.
class Continuation : public rt::ComponentOf<Continuation> {
 public:
  int runs = 0;
  AdsManager::LoadingComplete Step() { return {this, &Continuation::Run}; }
  void Run() { ++runs; }
};

// The count goes 0, 1, then 1 + 1 = 2, which asks for the ad and is stored as 0. The cover and the
// stopped time scale are there as soon as the setter returns, with no frame in between.
TEST_F(InterstitialTest, EverySecondGameplayStartAsksOnceAndStartsTheCountAgain) {
  ArmAndLoad();
  GameManager* gm = runtime.CreateObject("GameManager")->AddComponent<GameManager>();
  gm->SetAd_call(gm->Ad_call() + 1);  // the first start of the run
  EXPECT_EQ(gm->Ad_call(), 1);
  EXPECT_FALSE(CoverUp());
  gm->SetAd_call(gm->Ad_call() + 1);  // the second
  EXPECT_EQ(gm->Ad_call(), 0);
  EXPECT_TRUE(CoverUp());
  EXPECT_EQ(runtime.clock().timeScale, 0.0f);
  EXPECT_TRUE(log.Contains("ShowInt"));
}

TEST_F(InterstitialTest, TheFourthPanelChangeOfAMenuVisitAsksTheOpeningPanelCountingAsTheFirst) {
  ArmAndLoad();
  // The panels are filled in here because the menu's start, in the frame below, already shows
  // panel 0.
  MainMenu* menu = runtime.CreateObject("MainMenu")->AddComponent<MainMenu>([&](MainMenu& mm) {
    for (int i = 0; i < 3; ++i) mm.Panels.push_back(runtime.CreateObject("Panel" + std::to_string(i), nullptr, i == 0));
  });
  driver.Frame();  // its start shows panel 0: the first count
  menu->OnPanel(2);
  menu->OnPanel(0);
  EXPECT_FALSE(CoverUp());
  menu->OnPanel(1);  // the third switch by the player
  EXPECT_TRUE(CoverUp());
  EXPECT_EQ(menu->ad, 0);
}

TEST_F(InterstitialTest, WithoutAnInterstitialThePacingAskShowsNoCoverAndTheCallbackRunsAtOnce) {
  // Queued before the manager is armed, so that the first interstitial load is the one that finds
  // no ad.
  ads.script().QueueLoad(AdFormat::Interstitial, rt::LoadOutcome::NoFill());
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return AdsManager::iAdStatus == AdsStatus::NoInventory; }));
  GameManager* gm = runtime.CreateObject("GameManager")->AddComponent<GameManager>();
  // The count returns to 0 at the second start even though there was no ad to show, so a missed ad
  // is not asked for again at the very next start.
  gm->SetAd_call(1);
  gm->SetAd_call(2);
  EXPECT_EQ(gm->Ad_call(), 0);
  EXPECT_FALSE(CoverUp());
  EXPECT_EQ(runtime.clock().timeScale, 1.0f);

  Continuation* c = runtime.CreateObject("Caller")->AddComponent<Continuation>();
  m->Show_Ad_Inter(c->Step(), false);
  EXPECT_EQ(c->runs, 1);  // before Show_Ad_Inter returned
  EXPECT_EQ(ads.ShowCount(AdFormat::Interstitial), 0u);
}

TEST_F(InterstitialTest, TheCoverHoldsGameTimeTwoRealSecondsThenTheAdThenTheCallback) {
  AdsManager* m = ArmAndLoad();
  Continuation* c = runtime.CreateObject("Caller")->AddComponent<Continuation>();
  // Both clocks are noted before the ask, since the cover must last in real time while game time
  // stays put.
  const double real0 = runtime.clock().realTime, game0 = runtime.clock().time;
  m->Show_Ad_Inter(c->Step(), false);
  EXPECT_EQ(c->runs, 0);
  ASSERT_TRUE(RunUntil([&] { return ads.ShowCount(AdFormat::Interstitial) > 0; }, 5));
  const auto& shown = ads.showRequests().back();
  EXPECT_TRUE(Near(shown.realTime - real0, InterAd_Calling::kCoverSeconds)) << shown.realTime - real0;
  // The limit is about 0.033 s, far below the cover's two seconds, so a cover that let game time
  // run would fail here.
  EXPECT_LT(runtime.clock().time - game0, 2.0 / 60);  // game time stood still under the cover
  EXPECT_TRUE(CoverUp());
  EXPECT_EQ(c->runs, 0);
  EXPECT_TRUE(events.Count("Pubnet_iAd_WillDisplay_H_Ecpm") == 1);

  // The ad plays its five seconds of real time while game time stands still.
  driver.Frames(2);
  ASSERT_TRUE(OnScreen(AdFormat::Interstitial));
  const double gameAtAd = runtime.clock().time;
  // Three of the ad's five seconds, so it must still be up with the callback not yet run.
  driver.RunFor(3);
  EXPECT_TRUE(OnScreen(AdFormat::Interstitial));
  EXPECT_LT(runtime.clock().time - gameAtAd, 1e-6);
  EXPECT_EQ(c->runs, 0);
  FinishAd();
  // The callback may come some frames after the close, so up to a second is allowed for it.
  ASSERT_TRUE(RunUntil([&] { return c->runs > 0; }, 1));
  EXPECT_EQ(c->runs, 1);
  EXPECT_FALSE(CoverUp());
  EXPECT_EQ(runtime.clock().timeScale, 1.0f);
  EXPECT_EQ(events.Count("Pubnet_iAd_Displayed_H_Ecpm"), 1u);
  EXPECT_EQ(events.Count("Pubnet_iAd_Closed_H_Ecpm"), 1u);
}

TEST_F(InterstitialTest, AnInterstitialLostUnderTheCoverShowsNothingAndTheCallbackStillRuns) {
  AdsManager* m = ArmAndLoad();
  Continuation* c = runtime.CreateObject("Caller")->AddComponent<Continuation>();
  m->Show_Ad_Inter(c->Step(), false);
  driver.RunFor(1);
  // One second into the cover, so the ad was ready when asked for and is gone when the cover ends.
  // The run that follows lasts a whole cover time and therefore passes that end.
  m->Interstitial_High_Ecpm->Destroy();  // can no longer be shown
  driver.RunFor(InterAd_Calling::kCoverSeconds);
  EXPECT_EQ(ads.ShowCount(AdFormat::Interstitial), 0u);
  EXPECT_EQ(c->runs, 1);
  EXPECT_FALSE(CoverUp());
  EXPECT_EQ(runtime.clock().timeScale, 1.0f);
}

TEST_F(InterstitialTest, TheFakeLoadingPathOpensItsPanelWithTheMediumBannerAndSkipsTheCallback) {
  AdsManager* m = ArmAndLoad();
  // Both banners must be loaded first, because the checks at the end expect the medium one visible
  // at the bottom left and the small one hidden.
  ASSERT_TRUE(RunUntil([&] { return AdsManager::isMediumBannerLoaded && AdsManager::isSmallBannerLoadedFirst; }));
  Continuation* c = runtime.CreateObject("Caller")->AddComponent<Continuation>();
  m->Show_Ad_Inter(c->Step(), true);
  driver.RunFor(InterAd_Calling::kCoverSeconds + 0.1f);
  ASSERT_TRUE(OnScreen(AdFormat::Interstitial));
  FinishAd();
  driver.RunFor(0.3f);
  InterAd_Calling* cover = m->Fake_load.get();
  ASSERT_NE(cover, nullptr);
  EXPECT_TRUE(cover->FakeLoading->activeSelf());
  EXPECT_FALSE(CoverUp());
  EXPECT_EQ(c->runs, 0);
  ASSERT_TRUE(m->MediumBannerMediumEcpm);
  EXPECT_TRUE(m->MediumBannerMediumEcpm->visible());
  EXPECT_EQ(m->MediumBannerMediumEcpm->position(), rt::AdPosition::BottomLeft);
  EXPECT_FALSE(m->SmallBanner_L_Medium_Ecpm->visible());
}

TEST_F(InterstitialTest, AfterACloseTheNextLoadGoesOutThreeSecondsOfGameTimeLater) {
  AdsManager* m = ArmAndLoad();
  m->ShowInterstitialAd();  // a button's direct show, without cover
  driver.Frame();
  ASSERT_TRUE(OnScreen(AdFormat::Interstitial));
  ASSERT_TRUE(presenter.WatchToEnd());
  driver.Frame();
  const double closedAt = runtime.clock().time;
  // Counted before the ask below, so a load started by that ask would be noticed as coming too
  // early.
  const size_t loads = ads.LoadCount(AdFormat::Interstitial);
  Continuation* c = runtime.CreateObject("Caller")->AddComponent<Continuation>();
  m->Show_Ad_Inter(c->Step(), false);  // nothing ready in between
  EXPECT_EQ(c->runs, 1);
  EXPECT_FALSE(CoverUp());
  ASSERT_TRUE(RunUntil([&] { return ads.LoadCount(AdFormat::Interstitial) > loads; }, 5));
  EXPECT_TRUE(Near(runtime.clock().time - closedAt, 3.0, 3)) << runtime.clock().time - closedAt;
}

// A failed load used to end the interstitial, the rewarded interstitial and
// the app-open ad for the rest of the run; now each comes back after the one
// back-off every format shares.
TEST_F(InterstitialTest, AFailedFirstLoadComesBackAfterTheSharedBackOff) {
  // Each format fails only once, so only the first wait of 4 s is used. The factor would make a
  // second wait 8 s.
  runtime.settings().MergeText(R"({"ads": {"retry": {"firstSeconds": 4, "factor": 2, "maxSeconds": 10}}})");
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::AppOpen, AdFormat::Rewarded})
    ads.script().QueueLoad(f, rt::LoadOutcome::NoFill());
  AdsManager* m = Arm();
  // The app-open ad is judged by its second request having gone out, the other three by being
  // loaded.
  ASSERT_TRUE(RunUntil([&] {
    return m->Interstitial_High_Ecpm && AdsManager::iAdStatus == AdsStatus::Loaded && m->rewardedInterstitialHighECPMLoaded &&
           m->rewardBasedVideo && ads.LoadCount(AdFormat::AppOpen) == 2;
  }, 20));
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::AppOpen, AdFormat::Rewarded}) {
    SCOPED_TRACE(rt::AdFormatName(f));
    std::vector<double> at;
    for (const auto& r : ads.loadRequests())
      if (r.format == f) at.push_back(r.realTime);
    ASSERT_EQ(at.size(), 2u);
    // The gap runs from request to request, so it holds the time the failed load took to answer
    // plus the 4 s wait.
    EXPECT_TRUE(Near(at[1] - at[0], Setting("ads.client.loadSeconds") + 4, 3)) << at[1] - at[0];
  }
  // The retry starts from the first tier again, not from the second.
  EXPECT_TRUE(AdsManager::Interstitial_HighEcpm);
  EXPECT_FALSE(AdsManager::Tier2Ads);
  EXPECT_TRUE(log.Contains("Interstitial: first tier again in 4.0 s"));
}

}  // namespace
