// A runtime with the shipped settings (plus quick test latencies) and the
// simulated service clients; every case is a fresh run of the ads statics.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/ads/AdsManager.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/analytics_client.h"
#include "platform/services/consent_client.h"
#include "platform/services/headless_ad_presenter.h"

// The shipped settings with quick test latencies.
rt::RuntimeConfig TestConfig();

// Runs before anything of the fixture exists.
struct FreshRun {
  FreshRun();
};

class AdsTest : public ::testing::Test, private FreshRun {
 protected:
  AdsTest();
  explicit AdsTest(rt::RuntimeConfig config);

  static rt::RuntimeConfig Config() { return TestConfig(); }
  // An ads manager object with the shipped screen data, changed by `init`.
  AdsManager* CreateManager(const std::function<void(AdsManager&)>& init = {});
  // Creates the manager and runs until the network has been initialised and
  // the first requests have gone out.
  AdsManager* Arm(const std::function<void(AdsManager&)>& init = {});
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 60) { return driver.RunUntil(done, maxSeconds); }
  // Runs until no ad is on screen and the client has raised what followed.
  void FinishAd();
  float Setting(const std::string& path) { return runtime.settings().Float(path); }
  static bool Near(double a, double b, double frames = 2) { return std::abs(a - b) <= frames / 60.0 + 1e-6; }

  // Declared before the runtime: they outlive what its teardown writes.
  rt::LogCapture log;
  rt::AnalyticsCapture events;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  rt::AdNetworkClient& ads;
  rt::HeadlessAdPresenter& presenter;
};

// A screen's component that hands its reward step to the ads manager.
class RewardCaller : public rt::ComponentOf<RewardCaller> {
 public:
  int* paid = nullptr;
  AdsManager::Delegate_Reward Step() { return {this, &RewardCaller::Pay}; }
  void Pay() { ++*paid; }
};
