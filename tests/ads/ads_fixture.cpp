/*
 * Builds the simulated runtime the ads tests run on and steps it through the manager's start and
 * an ad's end. FreshRun is a base class, so the ads statics are reset before any member exists.
 */
#include "ads_fixture.h"

#include "platform/core/settings.h"
#include "platform/services/services.h"

rt::RuntimeConfig TestConfig() {
  rt::RuntimeConfig config;
  std::string error;
  EXPECT_TRUE(config.settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  EXPECT_TRUE(config.settings.MergeText(R"({
    "ads": {"client": {"initSeconds": 0.1, "loadSeconds": 0.5,
      "adapters": [{"name": "rt.Sim.MobileAds", "state": "Ready", "description": "Simulated"}]}},
    "consent": {"updateSeconds": 0.1, "formSeconds": 0.1},
    "analytics": {"checkSeconds": 0}
  })", &error)) << error;
  return config;
}

FreshRun::FreshRun() {
  rt::Log::SetConsole(false);
  AdsManager::ResetRunState();
}

AdsTest::AdsTest() : AdsTest(Config()) {}

// The reference cast throws if the client's presenter is not the headless one, so a wrong setup
// fails here.
AdsTest::AdsTest(rt::RuntimeConfig config)
    : runtime(std::move(config)),
      driver(runtime),
      ads(rt::AdNetworkClient::Get(runtime)),
      presenter(dynamic_cast<rt::HeadlessAdPresenter&>(ads.presenter())) {
  rt::AddServiceClients(runtime);
}

AdsManager* AdsTest::CreateManager(const std::function<void(AdsManager&)>& init) {
  // `init` runs after the default ids are set, so a test can override them.
  return runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
    m.Ad_Ids.Rewarded_Ad = "prod/rewarded";
    m.Ad_Ids.Interstitial_Rewarded_Ad = "prod/rewarded-interstitial";
    m.Ad_Ids.AppOpen_Ad = "prod/app-open";
    if (init) init(m);
  });
}

AdsManager* AdsTest::Arm(const std::function<void(AdsManager&)>& init) {
  ads.SetRaiseAdEventsOnFrameLoop(true);  // what the consent screen does first
  AdsManager* m = CreateManager(init);
  EXPECT_TRUE(RunUntil([&] { return ads.initializeCalls() > 0; }));
  // The wait above ends when initialisation is requested; this covers the 0.1 seconds it takes,
  // with 0.1 to spare.
  driver.RunFor(Setting("ads.client.initSeconds") + 0.1f);
  return m;
}

void AdsTest::FinishAd() {
  EXPECT_TRUE(RunUntil([&] { return !presenter.showing(); }));
  driver.Frames(3);
}
