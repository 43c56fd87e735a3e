// Who holds game time on the gameplay screen: the open panels (the power shop,
// settings), the interstitial's loading cover and every full-screen ad each
// hold it on their own. In whatever order they come and go, and wherever the
// back key is pressed among them, game time runs again once the last of them
// has let go, at the level's speed (the relaxed countdown too), and a video
// watched to the end pays its caller once.
#include <algorithm>
#include <string>
#include <vector>

#include "ads_fixture.h"
#include "game/economy/Shop.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/Screens.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

namespace {

class GameTimeTest : public AdsTest {
 protected:
  GameTimeTest() : AdsTest(Config()) {
    GameManager::Instance = nullptr;
    rt::UiSystem::Install(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
  }
  ~GameTimeTest() override { GameManager::Instance = nullptr; }
  static rt::RuntimeConfig Config() {
    rt::RuntimeConfig c = TestConfig();
    // The close buttons come late, so a back press during a video finds none.
    c.settings.MergeText(R"({"ads": {"client": {"present": {
      "rewarded": {"seconds": 4, "closeAfter": 3},
      "rewardedInterstitial": {"seconds": 4, "closeAfter": 3},
      "interstitial": {"seconds": 3, "closeAfter": 2}}}}})");
    return c;
  }

  // Level 1 of Strips, with every video format and the interstitial loaded.
  LevelController* Start(bool relaxed = false) {
    runtime.store().SetInt(SaveKeys::RelaxedTimer, relaxed ? 1 : 0);
    runtime.store().SetInt(SaveKeys::Item(0), 0);
    runtime.store().SetInt(SaveKeys::Onboarding(LevelType::Strips), 1);  // taught already: level 1's clock runs
    ads.SetRaiseAdEventsOnFrameLoop(true);
    manager = CreateManager();
    SharedObjects::EnsureGameManager(runtime);
    GameManager::Instance->Mode = LevelType::Strips;
    GameManager::Instance->LevelNo = 0;
    GameManager::Instance->Shop_Open = Shop_Type::Bomb;
    GameManager::Instance->SetAd_call(0);  // this start asks for no interstitial
    runtime.LoadScreen("GamePlay");
    EXPECT_TRUE(RunUntil([&] {
      lc = runtime.FindComponent<LevelController>();
      return lc && lc->started() && manager->rewardBasedVideo && manager->rewardedInterstitialHighECPMLoaded &&
             AdsManager::iAdStatus == AdsStatus::Loaded;
    }));
    driver.Frames(2);
    return lc;
  }
  GameManager& gm() { return *GameManager::Instance; }
  Shop* shop() { return lc->Shop_Panel->GetComponent<Shop>(); }
  bool Back() { return rt::UiSystem::Install(runtime).Back(); }
  int Bombs() { return runtime.store().GetInt(SaveKeys::Item(0)); }

  // After everything has closed: game time runs at the level's speed, and the
  // level's countdown with it (or, if Back went home, the menu is reached).
  void ExpectGameTimeRuns(float countdownSpeed) {
    driver.Frames(3);
    EXPECT_EQ(runtime.clock().timeScale, 1.0f);
    if (runtime.screenName() == "GamePlay" && !runtime.screenLoadPending()) {
      LevelController* now = runtime.FindComponent<LevelController>();
      ASSERT_NE(now, nullptr);
      const float before = now->timeRemaining;
      driver.RunFor(1);
      EXPECT_NEAR(before - now->timeRemaining, countdownSpeed, 0.05f) << "the countdown runs";
    } else {
      EXPECT_TRUE(RunUntil([&] { return runtime.screenName() == "MainMenu"; }, 10)) << "stuck on " << runtime.screenName();
    }
  }

  AdsManager* manager = nullptr;
  LevelController* lc = nullptr;
};

enum Step { ShopOpens, VideoStarts, VideoEnds, ShopCloses, BackKey };

const char* Name(Step s) {
  switch (s) {
    case ShopOpens: return "shop opens";
    case VideoStarts: return "video starts";
    case VideoEnds: return "video watched, reward pays, video closes";
    case ShopCloses: return "shop closes";
    case BackKey: return "Back";
  }
  return "";
}

// Every order of the shop's open and close and the video's start and end
// (the reward pays in the frame the video closes), each with no Back press
// and with one at every point.
std::vector<std::vector<Step>> Orders() {
  std::vector<Step> base = {ShopOpens, ShopCloses, VideoStarts, VideoEnds};
  std::sort(base.begin(), base.end());
  std::vector<std::vector<Step>> out;
  do {
    auto at = [&](Step s) { return std::find(base.begin(), base.end(), s) - base.begin(); };
    if (at(ShopOpens) > at(ShopCloses) || at(VideoStarts) > at(VideoEnds)) continue;
    out.push_back(base);
    for (size_t i = 0; i <= base.size(); ++i) {
      std::vector<Step> withBack = base;
      withBack.insert(withBack.begin() + static_cast<long>(i), BackKey);
      out.push_back(withBack);
    }
  } while (std::next_permutation(base.begin(), base.end()));
  return out;
}

TEST_F(GameTimeTest, AfterTheLastHolderLetsGoGameTimeRunsWhateverTheOrder) {
  const std::vector<std::vector<Step>> orders = Orders();
  ASSERT_EQ(orders.size(), 6u * 6u);
  for (const bool relaxed : {false, true}) {
    for (const std::vector<Step>& order : orders) {
      std::string label = relaxed ? "relaxed: " : "";
      for (Step s : order) label += std::string(Name(s)) + ", ";
      SCOPED_TRACE(label);
      AdsManager::ResetRunState();
      rt::AdNetworkClient& client = rt::AdNetworkClient::Get(runtime);
      if (manager) manager->object().Destroy();
      driver.Frame();
      Start(relaxed);
      ASSERT_NE(lc, nullptr);
      const float speed = lc->timerSpeed;
      EXPECT_EQ(speed, relaxed ? runtime.settings().Float("play.relaxedTimerSpeed") : 1.0f);
      bool watched = false;
      for (Step s : order) {
        const bool videoUp = client.presenter().showing();
        const bool shopOpen = lc->Shop_Panel->activeSelf();
        switch (s) {
          case ShopOpens: gm().Shop_Check(true); break;
          case ShopCloses: gm().Shop_Check(false); break;
          case VideoStarts: shop()->Rewarded_Purchase(); break;
          case VideoEnds: watched = videoUp && presenter.WatchToEnd(); break;
          case BackKey: Back(); break;
        }
        driver.Frames(3);
        if (s == BackKey && videoUp) {
          // The video has no close button yet: Back does nothing, now or later.
          EXPECT_TRUE(client.presenter().showing());
          EXPECT_EQ(runtime.screenName(), "GamePlay") << "nothing behind the ad changes screen";
          EXPECT_FALSE(runtime.screenLoadPending());
          EXPECT_EQ(lc->Shop_Panel->activeSelf(), shopOpen) << "nor closes";
        }
        if (runtime.screenName() != "GamePlay" || runtime.screenLoadPending()) break;  // Back went home
      }
      if (client.presenter().showing()) watched = presenter.WatchToEnd() || watched;
      driver.Frames(3);
      EXPECT_EQ(Bombs(), watched ? 1 : 0) << "a watched video pays its caller once";
      if (LevelController* now = runtime.FindComponent<LevelController>(); now && now->Shop_Panel)
        if (now->Shop_Panel->activeSelf()) gm().Shop_Check(false);
      ExpectGameTimeRuns(speed);
      if (HasFailure()) return;
    }
  }
}

// The settings panel and the interstitial's loading cover among the others:
// each holds game time on its own, and none gives back a time scale it saw.
TEST_F(GameTimeTest, TheSettingsPanelAndTheLoadingCoverHoldTimeOfTheirOwn) {
  struct Case {
    const char* label;
    std::vector<const char*> steps;
  };
  const Case cases[] = {
      {"settings, then the shop's video, settings closed under it",
       {"settings", "shop", "video", "settings closed", "held", "watched"}},
      {"the cover over an open shop, the shop closed under the cover",
       {"shop", "cover", "shop closed", "held", "cover over", "held", "watched"}},
      {"the cover, settings opened and closed under the interstitial",
       {"cover", "cover over", "settings", "settings closed", "held", "watched"}},
      {"Back under the cover and under the interstitial, then settings",
       {"settings", "cover", "back", "settings open", "cover over", "back", "settings open", "held", "watched",
        "settings closed"}},
      {"Back closes the interstitial where its close button shows",
       {"cover", "cover over", "wait for close", "back", "ad closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AdsManager::ResetRunState();
    if (manager) manager->object().Destroy();
    driver.Frame();
    Start();
    ASSERT_NE(lc, nullptr);
    for (const std::string step : c.steps) {
      SCOPED_TRACE(step);
      if (step == "settings") gm().Settings(true);
      if (step == "settings closed") gm().Settings(false);
      if (step == "shop") gm().Shop_Check(true);
      if (step == "shop closed") gm().Shop_Check(false);
      if (step == "video") shop()->Rewarded_Purchase();
      if (step == "cover") manager->Show_Ad_Inter({}, false);
      if (step == "cover over") {
        ASSERT_TRUE(RunUntil([&] { return presenter.showing(); }, 4));
      }
      if (step == "wait for close") {
        ASSERT_TRUE(RunUntil([&] { return presenter.closeButtonShown(); }, 4));
      }
      if (step == "back") Back();
      if (step == "watched") presenter.WatchToEnd();
      driver.Frames(3);
      if (step == "held") {
        EXPECT_EQ(runtime.clock().timeScale, 0.0f) << "something still holds game time";
      }
      if (step == "settings open") {
        EXPECT_TRUE(gm().Setting_Pannel->activeSelf());
      }
      if (step == "ad closed") {
        EXPECT_FALSE(presenter.showing());
      }
      EXPECT_EQ(runtime.screenName(), "GamePlay");
      EXPECT_FALSE(runtime.screenLoadPending());
    }
    FinishAd();
    driver.RunFor(0.5f);  // the cover's last tenth of a second of game time
    if (gm().Setting_Pannel->activeSelf()) {
      EXPECT_EQ(runtime.clock().timeScale, 0.0f) << "settings still open";
      gm().Settings(false);
    }
    ExpectGameTimeRuns(1);
    EXPECT_EQ(runtime.screenName(), "GamePlay");
    if (HasFailure()) return;
  }
}

}  // namespace
