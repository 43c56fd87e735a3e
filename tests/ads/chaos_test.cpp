// A long scripted session against the chaotic simulated network: thousands
// of video requests from callers on two screens that keep switching (every
// gameplay start counts for interstitial pacing), the app going to the
// background and back, while loads fail, run slow or find no fill, shows fail,
// players close videos early and the network keeps dropping. Whatever
// happens, every rewarded ad watched to the end and every rewarded
// interstitial that closes pays its caller exactly once, with its analytics
// events, and nothing else pays.
#include <map>

#include "ads_fixture.h"
#include "game/state/GameManager.h"

namespace {

using rt::AdFormat;

rt::RuntimeConfig ChaosConfig(uint64_t seed) {
    rt::RuntimeConfig c = TestConfig();
    c.seed = seed;
    std::string error;
    EXPECT_TRUE(c.settings.MergeText(R"({"ads": {
      "retry": {"firstSeconds": 0.5, "factor": 2, "maxSeconds": 4},
      "client": {"loadSeconds": 0.2,
        "present": {"rewarded": {"seconds": 1.0, "closeAfter": 0.3},
                    "rewardedInterstitial": {"seconds": 0.8, "closeAfter": 0.2},
                    "interstitial": {"seconds": 0.5, "closeAfter": 0.2},
                    "appOpen": {"seconds": 0.3, "closeAfter": 0}},
        "chaos": {"enabled": true, "noFill": 0.15, "loadError": 0.1, "failToShow": 0.1, "earlyClose": 0.25,
                  "slowLoad": 0.2, "slowLoadSeconds": 2, "networkDrop": 0.08, "dropSeconds": 1.5}}}})",
                                     &error))
        << error;
    return c;
}

class ChaosTest : public AdsTest {
 protected:
  ChaosTest() : AdsTest(ChaosConfig(20261223)) {}
};

// One caller per request, so a second payment of any request shows.
class Requester : public rt::ComponentOf<Requester> {
 public:
  std::map<int, int>* paid = nullptr;
  std::map<int, AdFormat>* paidBy = nullptr;
  rt::AdNetworkClient* client = nullptr;
  AdsManager::Delegate_Reward Step(int id) {
    return {this, "pay " + std::to_string(id), [this, id] {
              ++(*paid)[id];
              (*paidBy)[id] = client->presentations().back().format;
            }};
  }
};

TEST_F(ChaosTest, ThousandsOfVideoRequestsEachWatchedVideoPaysExactlyOnce) {
  constexpr int kRequests = 3000;
  std::map<int, int> paid;
  std::map<int, AdFormat> paidBy;
  runtime.RegisterScreen("GamePlay", 1, [&](rt::Runtime& r) {
    r.CreateObject("Caller")->AddComponent<Requester>([&](Requester& q) {
      q.paid = &paid;
      q.paidBy = &paidBy;
      q.client = &ads;
    });
    if (GameManager* gm = GameManager::Instance.get()) gm->SetAd_call(gm->Ad_call() + 1);  // as the level does
  });
  runtime.RegisterScreen("Menu", 2, [&](rt::Runtime& r) {
    r.CreateObject("Caller")->AddComponent<Requester>([&](Requester& q) {
      q.paid = &paid;
      q.paidBy = &paidBy;
      q.client = &ads;
    });
  });
  log.Clear();
  events.Clear();
  AdsManager* m = Arm();
  rt::Object* keep = runtime.CreateObject("GameManager");
  keep->AddComponent<GameManager>();
  runtime.LoadScreen("GamePlay");
  driver.Frame();

  int nothingShown = 0;
  for (int id = 0; id < kRequests; ++id) {
    // Between videos the player moves on now and then (never while one plays,
    // so every watched video still has its caller).
    if (id % 7 == 6 && !presenter.showing()) {
      runtime.LoadScreen(runtime.screenName() == "GamePlay" ? "Menu" : "GamePlay");
      driver.Frame();
    }
    if (id % 97 == 50 && !presenter.showing()) {
      ads.NotifyAppState(rt::AppState::Background);
      driver.Frame();
      ads.NotifyAppState(rt::AppState::Foreground);
      driver.Frame();
    }
    ASSERT_TRUE(driver.RunUntil([&] { return !presenter.showing(); }, 30));
    Requester* caller = runtime.FindComponent<Requester>();
    ASSERT_NE(caller, nullptr);
    const size_t shows = ads.showRequests().size();
    m->Show_Ad_Reward(caller->Step(id));
    driver.Frames(2);
    if (ads.showRequests().size() == shows) {
      ++nothingShown;
      driver.RunFor(0.3f);  // the player waits a moment before trying again
    }
  }
  ASSERT_TRUE(driver.RunUntil([&] { return !presenter.showing(); }, 30));
  driver.Frames(5);

  size_t watched[5] = {}, ended[5] = {};
  for (const auto& p : ads.presentations()) {
    ++ended[static_cast<int>(p.format)];
    if (p.watchedToEnd) ++watched[static_cast<int>(p.format)];
  }
  size_t paidRewarded = 0, paidInterstitial = 0;
  for (const auto& [id, times] : paid) {
    ASSERT_EQ(times, 1) << "request " << id << " paid " << times << " times";
    (paidBy[id] == AdFormat::Rewarded ? paidRewarded : paidInterstitial)++;
  }
  const size_t rewarded = static_cast<size_t>(AdFormat::Rewarded);
  const size_t rewardedInterstitial = static_cast<size_t>(AdFormat::RewardedInterstitial);
  EXPECT_EQ(paidRewarded, watched[rewarded]);
  EXPECT_EQ(paidInterstitial, ended[rewardedInterstitial]) << "closed early or not, it pays when it closes";
  EXPECT_EQ(log.Count("Reward step dropped"), 0u);

  // Never without its analytics events: every load asked of the network was
  // reported, and every rewarded interstitial that paid was reported displayed.
  EXPECT_EQ(events.Count("Pubnet_rAd_LoadRequest_H_Ecpm"), ads.LoadCount(AdFormat::Rewarded));
  EXPECT_EQ(events.Count("Pubnet_riAd_LoadRequest_H_Ecpm"), ads.LoadCount(AdFormat::RewardedInterstitial));
  EXPECT_EQ(events.Count("Pubnet_riAd_Displayed_H_Ecpm"), ended[rewardedInterstitial]);
  EXPECT_GE(events.Count("Pubnet_riAd_Displayed_H_Ecpm"), paidInterstitial);

  // The chaos did happen, and the game kept going through it.
  EXPECT_GT(ads.networkDrops(), 10);
  EXPECT_GT(watched[rewarded], 300u);
  EXPECT_GT(watched[rewardedInterstitial], 300u);
  EXPECT_GT(ended[rewarded] - watched[rewarded], 50u);  // closed early
  EXPECT_GT(nothingShown, 50);
  EXPECT_GT(ads.ShowCount(AdFormat::Interstitial), 20u);
  EXPECT_EQ(runtime.clock().timeScale, 1.0f);
  EXPECT_EQ(m->adsHoldingTime(), 0u);
  std::printf("chaos session: %d requests, %zu + %zu paid (rewarded + rewarded interstitial), %d with nothing to "
              "show, %d network drops, %zu interstitials, %.0f s of real time\n",
              kRequests, paidRewarded, paidInterstitial, nothingShown, ads.networkDrops(),
              ads.ShowCount(AdFormat::Interstitial), runtime.clock().realTime);
}

// The chaos comes from the run's seed (--seed): the same seed plays the same
// session again, another seed another one.
TEST(ChaosSeed, TheSameSeedPlaysTheSameSessionAgain) {
  auto session = [](uint64_t seed) {
    rt::Log::SetConsole(false);
    AdsManager::ResetRunState();
    rt::Runtime run(ChaosConfig(seed));
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    drive.RunFor(2);
    for (int i = 0; i < 60; ++i) {
      m->Show_Ad_Reward({});
      drive.RunFor(1.5f);
    }
    std::string trace;
    for (const auto& p : client.presentations()) trace += std::to_string(static_cast<int>(p.format)) + (p.watchedToEnd ? "w" : "c");
    for (const auto& r : client.loadRequests()) trace += " " + std::to_string(static_cast<int>(r.format)) + "@" + std::to_string(r.realTime);
    AdsManager::ResetRunState();
    return trace;
  };
  const std::string a = session(7), b = session(7), c = session(8);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
