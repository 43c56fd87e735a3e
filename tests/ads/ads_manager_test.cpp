/*
 * Checks when the ads manager arms itself, which ad units it asks for, how its static fallback
 * events stand up to several threads, and when failed or offline loads are tried again. Time is
 * simulated and stepped by a headless driver, and results are read from the client's request list
 * and the captured log and events. Cases that need several runs build their own runtime beside the
 * fixture's. They reset the manager's statics first, since these outlive a runtime.
 */
#include <atomic>
#include <thread>

#include "ads_fixture.h"

namespace {

using rt::AdFormat;

class AdsManagerTest : public AdsTest {};

// Formats asked for at arming. A slot counts as loading from the moment its
// request is made (queued, for the three full-screen formats loaded on the
// next frame), so arming twice in one frame still sends one request per slot;
// only the app-open ad, which has no loading state, asks twice.
constexpr AdFormat kQueued[] = {AdFormat::Interstitial, AdFormat::RewardedInterstitial, AdFormat::Rewarded};
constexpr size_t kBannerSlots = 3;

// Each row gives an adapter map and the counts it must lead to. A ready adapter whose name has
// neither word still lets initialisation finish, but arms nothing; a name with both words arms
// twice.
TEST_F(AdsManagerTest, AdapterMapArmsOncePerMatchingReadyAdapter) {
  struct Case {
    const char* label;
    rt::InitializationStatus::AdapterMap adapters;
    size_t initialized;  // "PubnetInitialized" events
    size_t notReadyLines;
    // How often the manager arms its ads, seen from outside as subscriptions to AppStateChanged.
    size_t armings;
  };
  const rt::AdapterStatus ready{rt::AdapterState::Ready, "Ready", 0};
  const rt::AdapterStatus notReady{rt::AdapterState::NotReady, "Timed out", 0};
  const Case cases[] = {
      {"one not ready, one MobileAds ready", {{"rt.Other.Adapter", notReady}, {"rt.Sim.MobileAds", ready}}, 1, 1, 1},
      {"both words in one name", {{"rt.ExampleClass.MobileAds", ready}}, 1, 0, 2},
      {"neither word", {{"rt.Other.Adapter", ready}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    client.SetRaiseAdEventsOnFrameLoop(true);
    client.script().SetAdapters(c.adapters);
    // Both captures belong to the fixture and are shared by the rows, so they are emptied to count
    // this row alone.
    log.Clear();
    events.Clear();
    run.CreateObject("AdsManager")->AddComponent<AdsManager>();
    // Setting reads the fixture's runtime, which was built from the same configuration as `run`;
    // the total is 1.3 seconds.
    drive.RunFor(1.0f + Setting("ads.client.initSeconds") + 0.2f);

    EXPECT_EQ(events.Count("PubnetInitialized"), c.initialized);
    EXPECT_EQ(log.Count(" not ready.Name="), c.notReadyLines);
    if (c.notReadyLines) {
      EXPECT_TRUE(log.Contains("KTR -> Adapter: Timed out not ready.Name=rt.Other.Adapter"));
    }
    EXPECT_EQ(client.AppStateChanged.count(), c.armings);
    EXPECT_EQ(client.LoadCount(AdFormat::AppOpen), c.armings);
    // The minimum turns a second arming into no extra load: two armings give min(2, 1) * 3 = 3
    // banner loads but two app-open loads, and no arming gives none at all.
    EXPECT_EQ(client.LoadCount(AdFormat::Banner), std::min<size_t>(c.armings, 1) * kBannerSlots);
    for (AdFormat f : kQueued) EXPECT_EQ(client.LoadCount(f), std::min<size_t>(c.armings, 1)) << rt::AdFormatName(f);
  }
}

// Runs the same production ids with test mode off and on, and compares the unit of each request
// sent. Every format must switch to its sample unit, not just some of them.
TEST_F(AdsManagerTest, TestModeUsesTheSampleUnitsWhateverTheProductionIdsSay) {
  for (bool testMode : {false, true}) {
    SCOPED_TRACE(testMode);
    AdsManager::ResetRunState();
    rt::Runtime run(Config());
    rt::HeadlessDriver drive(run);
    rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
    client.SetRaiseAdEventsOnFrameLoop(true);
    log.Clear();
    AdsManager* m = run.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& a) {
      a.Test_Ads = testMode;
      a.Ad_Ids.Intersitial = "prod/interstitial";
      a.Ad_Ids.Rewarded_Ad = "prod/rewarded";
      a.Ad_Ids.Interstitial_Rewarded_Ad = "prod/rewarded-interstitial";
      a.Ad_Ids.AppOpen_Ad = "prod/app-open";
      // The three banner slots share one id because a request is matched by its format, which does
      // not tell the slots apart. The low-tier id differs and is checked through PUBNET_ID, as no
      // request here is expected to carry it.
      a.Ad_Ids.Banner_1_ME = a.Ad_Ids.Banner_2_ME = a.Ad_Ids.Big_Banner_ME = "prod/banner";
      a.Ad_Ids.Banner_2_LE = "prod/banner-2-low";
    });
    drive.RunFor(1.5f);

    EXPECT_TRUE(log.Contains(testMode ? "isTest  True" : "isTest  False"));
    EXPECT_EQ(m->PUBNET_ID.Banner_2_LE, testMode ? client.SampleAdUnitId(AdFormat::Banner) : "prod/banner-2-low");
    // Three full-screen formats, three banner slots and one app-open ad. Asserted first, so that
    // the loop below cannot pass on an empty or short list.
    ASSERT_EQ(client.loadRequests().size(), 7u);
    for (const auto& request : client.loadRequests()) {
      const std::string production = request.format == AdFormat::Rewarded             ? "prod/rewarded"
                                     : request.format == AdFormat::RewardedInterstitial ? "prod/rewarded-interstitial"
                                     : request.format == AdFormat::Interstitial         ? "prod/interstitial"
                                     : request.format == AdFormat::Banner               ? "prod/banner"
                                                                                         : "prod/app-open";
      EXPECT_EQ(request.adUnitId, testMode ? client.SampleAdUnitId(request.format) : production);
    }
  }
}

// Several threads add and remove entries of the same fallback events while
// the frame loop reads and runs them; nothing is lost, nothing is doubled.
TEST_F(AdsManagerTest, FallbackEventsTakeConcurrentAddAndRemove) {
  rt::AtomicDelegate* fields[] = {&AdsManager::Int_Tier2, &AdsManager::RewardVideo_Tier2,
                                  &AdsManager::First_Small_Banner_Low_Ecpm, &AdsManager::Second_Small_banner_Low_Ecpm,
                                  &AdsManager::MediumbannerLowEcpm};

  // Same operation twice, removed once: one entry is left.
  int calls = 0;
  // Step() builds a new delegate at each call, so the removals below work only if entries are
  // matched by target and method and not by identity.
  RewardCaller* caller = runtime.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &calls; });
  AdsManager::RewardVideo_Tier2.Add(caller->Step());
  AdsManager::RewardVideo_Tier2.Add(caller->Step());
  AdsManager::RewardVideo_Tier2.Remove(caller->Step());
  // Removing something that was never added must leave the list alone.
  AdsManager::RewardVideo_Tier2.Remove(rt::Delegate(nullptr, "absent", [] {}));
  AdsManager::RewardVideo_Tier2.Invoke();
  EXPECT_EQ(calls, 1);
  AdsManager::RewardVideo_Tier2.Remove(caller->Step());
  EXPECT_TRUE(AdsManager::RewardVideo_Tier2.empty());

  constexpr int kThreads = 6;
  constexpr int kRounds = 1500;
  std::atomic<int> hits[kThreads] = {};
  std::atomic<bool> done{false};
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The name is what sets one thread's entries apart from another's, so a thread removes only
      // its own.
      const rt::Delegate mine(nullptr, "thread" + std::to_string(t), [&hits, t] { ++hits[t]; });
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();  // all start together
      for (int r = 0; r < kRounds; ++r) {
        // The field changes every 100 rounds, so the threads tend to crowd onto the same one.
        // Round 250 uses index 2, as does round 700, and 1500 rounds visit each of the five fields
        // three times.
        rt::AtomicDelegate& field = *fields[r / 100 % 5];
        field.Add(mine);
        field.Add(mine);
        field.Remove(mine);
        field.Remove(mine);
      }
      // The rounds add and remove in equal number, so this leaves exactly one entry per thread in
      // each field.
      for (rt::AtomicDelegate* field : fields) field->Add(mine);
    });
  size_t longest = 0;
  // Reads the lists without invoking them, so the hit counts stay at zero until the end. `longest`
  // is written by this thread alone and read after it is joined, so it need not be atomic.
  std::thread reader([&] {
    while (!done.load())
      for (rt::AtomicDelegate* field : fields) longest = std::max(longest, field->Get().size());
  });
  for (auto& t : threads) t.join();
  done = true;
  reader.join();

  // A thread has at most two entries in a field at any moment, so six threads can never show more
  // than 12. A longer list would mean a removal was lost.
  EXPECT_LE(longest, 2u * kThreads);
  for (rt::AtomicDelegate* field : fields) {
    EXPECT_EQ(field->Get().size(), size_t{kThreads});
    field->Invoke();
  }
  // One entry in each of the five fields, each field invoked once. Fewer hits mean a lost entry,
  // more a doubled one.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(hits[t].load(), 5) << t;
}

// Mended: a failed first-tier rewarded load comes back to the first tier
// after a back-off (doubling, capped), and a game that was offline when the
// ads were armed starts its loads once it is back online.
TEST_F(AdsManagerTest, RewardedFirstTierIsReArmedAfterBackOffAndLoadsStartWhenBackOnline) {
  // Set before arming, so the first failure already uses it. The waits come to 4, then 8, then 10
  // seconds, where doubling alone would give 16.
  runtime.settings().MergeText(R"({"ads": {"retry": {"firstSeconds": 4, "factor": 2, "maxSeconds": 10}}})");
  // Three loads in a row find no ad; the fourth is not scripted and succeeds.
  for (int i = 0; i < 3; ++i) ads.script().QueueLoad(AdFormat::Rewarded, rt::LoadOutcome::NoFill());
  AdsManager* m = Arm();
  // The first failure clears the first-tier flag, and the later success must set it again and
  // clear the second-tier one.
  ASSERT_TRUE(RunUntil([&] { return !AdsManager::RewardVideo_High_Ecpm; }));
  EXPECT_TRUE(AdsManager::Tier2Rewarded);
  ASSERT_TRUE(RunUntil([&] { return m->rewardBasedVideo != nullptr; }));
  EXPECT_TRUE(AdsManager::RewardVideo_High_Ecpm);
  EXPECT_FALSE(AdsManager::Tier2Rewarded);
  EXPECT_EQ(AdsManager::rAdStatus, AdsStatus::Loaded);

  std::vector<double> at;
  for (const auto& r : ads.loadRequests())
    if (r.format == AdFormat::Rewarded) at.push_back(r.realTime);
  ASSERT_EQ(at.size(), 4u);
  const double load = Setting("ads.client.loadSeconds");
  // Requests are one load time plus one wait apart, as the wait starts when the load fails: 4.5,
  // 8.5 and 10.5 seconds, each within two frames.
  EXPECT_TRUE(Near(at[1] - at[0], load + 4)) << at[1] - at[0];
  EXPECT_TRUE(Near(at[2] - at[1], load + 8)) << at[2] - at[1];
  EXPECT_TRUE(Near(at[3] - at[2], load + 10)) << at[3] - at[2];  // capped

  // Offline at arming: nothing is asked for until the network comes back.
  AdsManager::ResetRunState();
  rt::Runtime run(Config());
  rt::HeadlessDriver drive(run);
  rt::AdNetworkClient& client = rt::AdNetworkClient::Get(run);
  client.SetRaiseAdEventsOnFrameLoop(true);
  // Set before the manager is created, so it arms with no network from the start.
  run.SetReachability(rt::NetworkReachability::NotReachable);
  run.CreateObject("AdsManager")->AddComponent<AdsManager>();
  drive.RunFor(3);
  EXPECT_TRUE(client.loadRequests().empty());
  EXPECT_EQ(client.AppStateChanged.count(), 1u);  // armed all the same
  run.SetReachability(rt::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Shorter than the 0.5 seconds a load takes, so the counts below show a single round of requests
  // with no retries or follow-ups mixed in.
  drive.RunFor(0.1f);
  for (AdFormat f : kQueued) EXPECT_EQ(client.LoadCount(f), 1u) << rt::AdFormatName(f);
  EXPECT_EQ(client.LoadCount(AdFormat::AppOpen), 1u);
  EXPECT_EQ(client.LoadCount(AdFormat::Banner), kBannerSlots);
}

}  // namespace
