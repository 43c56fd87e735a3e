// The back key while a full-screen ad or the interstitial's loading cover is
// up belongs to the ad: it closes the ad only where the ad's own close button
// shows, and otherwise does nothing, then or after the ad. Nothing behind the
// ad changes screen or panel, and a video watched to the end still reaches
// its caller.
#include <string>

#include "ads_fixture.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MainMenu.h"
#include "game/screens/Screens.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace {

class BackKeyTest : public AdsTest {
 protected:
  BackKeyTest() {
    GameManager::Instance = nullptr;
    rt::UiSystem::Install(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
    ads.SetRaiseAdEventsOnFrameLoop(true);
    manager = CreateManager();
  }
  ~BackKeyTest() override { GameManager::Instance = nullptr; }

  bool VideosReady() {
    return manager->rewardBasedVideo && manager->rewardedInterstitialHighECPMLoaded &&
           AdsManager::iAdStatus == AdsStatus::Loaded;
  }
  MainMenu* Menu(int panel) {
    runtime.LoadScreen("MainMenu");
    MainMenu* menu = nullptr;
    EXPECT_TRUE(RunUntil([&] { return (menu = runtime.FindComponent<MainMenu>()) && menu->started() && VideosReady(); }));
    if (menu && panel) menu->OnPanel(panel);
    driver.Frames(3);
    return menu;
  }
  LevelController* Level() {
    SharedObjects::EnsureGameManager(runtime);
    GameManager::Instance->Mode = LevelType::Strips;
    GameManager::Instance->LevelNo = 0;
    runtime.LoadScreen("GamePlay");
    LevelController* lc = nullptr;
    EXPECT_TRUE(RunUntil([&] { return (lc = runtime.FindComponent<LevelController>()) && lc->started() && VideosReady(); }));
    driver.Frames(3);
    return lc;
  }
  // Back, pressed twice, a few frames apart.
  void Back() {
    for (int i = 0; i < 2; ++i) {
      rt::UiSystem::Install(runtime).Back();
      driver.Frames(3);
    }
  }
  // Runs the ad to its end and on for a while: whatever Back might have left
  // for after the ad would have happened by then.
  void WatchAndWait() {
    ASSERT_TRUE(presenter.WatchToEnd());
    FinishAd();
    driver.RunFor(1);
  }

  AdsManager* manager = nullptr;
};

TEST_F(BackKeyTest, UnderTheSkinsPagesVideoBackNeitherLeavesThePageNorAsksToQuit) {
  MainMenu* menu = Menu(1);
  ASSERT_NE(menu, nullptr);
  const int coins = runtime.store().GetInt(SaveKeys::CoinCounter);
  ASSERT_TRUE(runtime.FindObject("RewardCoins")->GetComponent<rt::Button>()->Click());
  driver.Frame();
  ASSERT_TRUE(presenter.showing());
  Back();
  EXPECT_TRUE(presenter.showing()) << "no close button yet: Back does nothing";
  WatchAndWait();
  EXPECT_EQ(menu->currentPanel, 1) << "still on the skins page";
  EXPECT_FALSE(menu->Quit_Panel->activeSelf()) << "no \"Quit?\" after the ad";
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::CoinCounter), coins + 200) << "the video paid its caller";
}

TEST_F(BackKeyTest, UnderTheMapsInterstitialAndItsCoverBackStaysOnTheMap) {
  MainMenu* menu = Menu(2);  // the opening and this change: two of four
  ASSERT_NE(menu, nullptr);
  menu->OnPanel(1);
  driver.Frames(3);
  menu->OnPanel(2);  // the fourth: the interstitial, behind its cover
  driver.Frames(3);
  ASSERT_TRUE(runtime.FindObject("Loading") && runtime.FindObject("Loading")->activeInHierarchy()) << "the cover";
  Back();
  ASSERT_TRUE(RunUntil([&] { return presenter.showing(); }, 4));
  EXPECT_EQ(presenter.current().format, rt::AdFormat::Interstitial);
  Back();
  EXPECT_TRUE(presenter.showing());
  WatchAndWait();
  EXPECT_EQ(runtime.screenName(), "MainMenu");
  EXPECT_FALSE(runtime.screenLoadPending());
  EXPECT_EQ(menu->currentPanel, 2) << "still on the map";
  EXPECT_FALSE(menu->Quit_Panel->activeSelf());
}

TEST_F(BackKeyTest, UnderASkipVideoBackKeepsTheLevelAndTheWatchedVideoSkipsIt) {
  LevelController* lc = Level();
  ASSERT_NE(lc, nullptr);
  lc->SkipLevel();
  driver.Frame();
  ASSERT_TRUE(presenter.showing());
  Back();
  EXPECT_EQ(runtime.screenName(), "GamePlay");
  EXPECT_FALSE(runtime.screenLoadPending()) << "Back went home behind the video";
  WatchAndWait();
  EXPECT_EQ(runtime.screenName(), "GamePlay");
  EXPECT_EQ(GameManager::Instance->LevelNo, 1) << "the watched video skipped the level";
  EXPECT_EQ(log.Count("Reward step dropped"), 0u);
}

// Where the close button shows, Back is the close button: the rewarded ad
// closed early pays nothing, the rewarded interstitial pays on its close.
TEST_F(BackKeyTest, WhereTheCloseButtonShowsBackClosesTheAd) {
  driver.RunUntil([&] { return VideosReady(); });
  int paid[2] = {0, 0};
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn == 0 ? "rewarded ad" : "rewarded interstitial");
    ASSERT_TRUE(RunUntil([&] { return VideosReady(); }));
    auto* caller = runtime.CreateObject("Caller")->AddComponent<RewardCaller>([&](RewardCaller& c) { c.paid = &paid[turn]; });
    manager->Show_Ad_Reward(caller->Step());
    driver.Frame();
    ASSERT_TRUE(presenter.showing());
    ASSERT_TRUE(RunUntil([&] { return presenter.closeButtonShown(); }));
    driver.Frame();
    rt::UiSystem::Install(runtime).Back();
    driver.Frames(3);
    EXPECT_FALSE(presenter.showing());
    ASSERT_FALSE(ads.presentations().empty());
    EXPECT_FALSE(ads.presentations().back().watchedToEnd);
    driver.RunFor(0.5f);
  }
  EXPECT_EQ(paid[0], 0);
  EXPECT_EQ(paid[1], 1);
}

}  // namespace
