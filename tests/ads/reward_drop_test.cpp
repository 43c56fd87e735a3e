// A rewarded video pays once it has been watched to the end and a rewarded
// interstitial once it closes, even when the network drops and comes back
// while they play; closed before its end, the rewarded video pays nothing,
// drop or no drop.
#include "ads_fixture.h"

namespace {

using rt::AdFormat;

class RewardDropTest : public AdsTest {};

TEST_F(RewardDropTest, ANetworkDropDuringAVideoChangesNothingOfWhatItPays) {
  struct Case {
    AdFormat format;
    bool drop;
    bool closeEarly;
    int paid;
  };
  const Case cases[] = {
      {AdFormat::Rewarded, true, false, 1},
      {AdFormat::RewardedInterstitial, true, false, 1},
      {AdFormat::Rewarded, true, true, 0},
      {AdFormat::RewardedInterstitial, true, true, 1},
      {AdFormat::RewardedInterstitial, false, true, 1},
  };
  AdsManager* m = Arm();
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rt::AdFormatName(c.format)) + (c.drop ? ", network dropped" : "") +
                 (c.closeEarly ? ", closed early" : ", watched to the end"));
    int paid = 0;
    auto* caller = runtime.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& r) { r.paid = &paid; });
    // Requests alternate between the two formats: when the other one comes up,
    // it is watched and its payment set aside.
    for (int turn = 0; turn < 2; ++turn) {
      ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }, 30));
      driver.Frames(2);
      m->Show_Ad_Reward(caller->Step());
      driver.Frame();
      ASSERT_TRUE(presenter.showing());
      if (presenter.current().format == c.format) break;
      ASSERT_TRUE(presenter.WatchToEnd());
      FinishAd();
      driver.RunFor(0.2f);
      paid = 0;
    }
    ASSERT_EQ(presenter.current().format, c.format);
    if (c.drop) {
      runtime.SetReachability(rt::NetworkReachability::NotReachable);
      driver.RunFor(1);
      runtime.SetReachability(rt::NetworkReachability::ReachableViaCarrierDataNetwork);
      driver.RunFor(1);
    }
    ASSERT_TRUE(presenter.showing()) << "the video plays on";
    if (c.closeEarly) {
      ASSERT_TRUE(RunUntil([&] { return presenter.closeButtonShown(); }, 20));
      ASSERT_TRUE(presenter.CloseEarly());
    } else {
      ASSERT_TRUE(presenter.WatchToEnd());
    }
    FinishAd();
    driver.RunFor(0.5f);
    EXPECT_EQ(paid, c.paid) << "paid exactly as its format promises";
  }
}

}  // namespace
