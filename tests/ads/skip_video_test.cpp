// The skip button of a level, through the window's path: a tap from the input
// queue, the rewarded video drawn over the gameplay screen, and the next
// level once the video has run to its end.
#include "ads_fixture.h"
#include "game/ads/AdNotice.h"
#include "game/ads/ConsentScreen.h"
#include "game/play/LevelBuilder.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/SaveKeys.h"
#include "platform/physics/physics_world.h"
#include "platform/render/input_events.h"
#include "platform/render/render_system.h"
#include "platform/services/drawn_ad_presenter.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace {

class SkipVideoTest : public ::testing::Test, private FreshRun {
 protected:
  SkipVideoTest() : runtime(Config()), driver(runtime) {
    rt::DisplayOptions display;
    display.headless = true;
    display.width = 270;
    display.height = 480;
    std::string error;
    auto r = rt::RenderSystem::Create(runtime.settings(), display, &error);
    EXPECT_TRUE(r) << error;
    input = runtime.AddSystem(std::make_unique<rt::InputQueue>());
    if (r) render = runtime.AddSystem(std::move(r));
    rt::UiSystem::Install(runtime);
    rt::AddServiceClients(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    runtime.RegisterScreen("GamePlay", 2, GamePlayScreen::Build);
  }
  static rt::RuntimeConfig Config() {
    rt::RuntimeConfig c = TestConfig();
    c.settings.MergeText(R"({"ads": {"client": {"present": {"rewarded": {"seconds": 2, "closeAfter": 1}}}}})");
    return c;
  }
  void Tap(rt::Vec2 pixel) {
    input->Push(rt::PointerEvent{rt::PointerEvent::Down, pixel, 0});
    input->Push(rt::PointerEvent{rt::PointerEvent::Up, pixel, 0});
    driver.Frame();
  }
  rt::Vec2 Centre(const char* name) {
    rt::Object* o = runtime.FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    const rt::Rect b = o ? o->GetComponent<rt::RectTransform>()->pixelBounds() : rt::Rect{};
    return {b.x + b.w / 2, b.y + b.h / 2};
  }

  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  rt::InputQueue* input = nullptr;
  rt::RenderSystem* render = nullptr;
};

TEST_F(SkipVideoTest, SkipButtonPlaysTheVideoDrawnOverTheLevelThenMovesOn) {
  ASSERT_NE(render, nullptr);
  rt::AdNetworkClient& ads = rt::AdNetworkClient::Get(runtime);
  auto* presenter = dynamic_cast<rt::DrawnAdPresenter*>(&ads.presenter());
  ASSERT_NE(presenter, nullptr);
  ads.SetRaiseAdEventsOnFrameLoop(true);
  runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
    ConfigureAdsManager(m, runtime.settings());
  });
  runtime.LoadScreen("GamePlay");
  ASSERT_TRUE(driver.RunUntil([&] { return AdsManager::Instance->rewardBasedVideo != nullptr; }, 5));
  driver.Frames(2);
  ASSERT_EQ(GameManager::Instance->LevelNo, 0);
  const int loads = runtime.screenLoads();

  const rt::Vec2 skip = Centre("Skip");
  Tap(skip);
  ASSERT_TRUE(presenter->showing());
  EXPECT_EQ(presenter->current().format, rt::AdFormat::Rewarded);
  driver.Frame();
  // Drawn over the level: the screen is the ad's dark card, the countdown runs.
  const rt::Bitmap shot = render->ReadPixels();
  const rt::Color corner = shot.At(4, 200);
  EXPECT_LT(corner.r + corner.g + corner.b, 0.3f);
  EXPECT_EQ(presenter->countdownText(), "Reward in 2");

  Tap(skip);  // the ad takes the taps: the level under it gets nothing
  EXPECT_EQ(ads.ShowCount(rt::AdFormat::Rewarded), 1u);
  EXPECT_EQ(GameManager::Instance->LevelNo, 0);

  ASSERT_TRUE(driver.RunUntil([&] { return !presenter->showing(); }, 3));
  driver.Frames(3);
  EXPECT_EQ(GameManager::Instance->LevelNo, 1);
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::UnlockLevels(LevelType::Strips)), 0)
      << "a skip unlocks nothing";
  EXPECT_GT(runtime.screenLoads(), loads);
  EXPECT_EQ(runtime.screenName(), "GamePlay");
  EXPECT_EQ(runtime.FindObject("TapBlocker"), nullptr);
}

// Closing early from the drawn close button: no reward, the level stays.
TEST_F(SkipVideoTest, TheDrawnCloseButtonEndsTheVideoWithoutTheReward) {
  ASSERT_NE(render, nullptr);
  rt::AdNetworkClient& ads = rt::AdNetworkClient::Get(runtime);
  auto* presenter = dynamic_cast<rt::DrawnAdPresenter*>(&ads.presenter());
  ASSERT_NE(presenter, nullptr);
  ads.SetRaiseAdEventsOnFrameLoop(true);
  runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
    ConfigureAdsManager(m, runtime.settings());
  });
  runtime.LoadScreen("GamePlay");
  ASSERT_TRUE(driver.RunUntil([&] { return AdsManager::Instance->rewardBasedVideo != nullptr; }, 5));
  driver.Frames(2);
  Tap(Centre("Skip"));
  ASSERT_TRUE(presenter->showing());
  const rt::Rect close = presenter->closeButtonRect();
  const rt::Vec2 x{close.x + close.w / 2, close.y + close.h / 2};
  Tap(x);  // not there yet
  EXPECT_TRUE(presenter->showing());
  ASSERT_TRUE(driver.RunUntil([&] { return presenter->closeButtonShown(); }, 2));
  driver.Frame();
  // The drawn button and the tap target under it are one rectangle.
  rt::Object* target = ads.adLayer().closeTarget();
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->activeInHierarchy());
  const rt::Rect hit = target->GetComponent<rt::RectTransform>()->pixelBounds();
  EXPECT_NEAR(hit.x, close.x, 1);
  EXPECT_NEAR(hit.y, close.y, 1);
  EXPECT_NEAR(hit.w, close.w, 1);
  EXPECT_NEAR(hit.h, close.h, 1);
  Tap(x);
  driver.Frames(3);
  EXPECT_FALSE(presenter->showing());
  EXPECT_EQ(GameManager::Instance->LevelNo, 0);
}

// Offline, the skip button finds no video: the player is told so over the
// level, and the level stays as it was.
TEST_F(SkipVideoTest, TheSkipButtonWithNoVideoSaysSoOverTheLevel) {
  ASSERT_NE(render, nullptr);
  runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
    ConfigureAdsManager(m, runtime.settings());
  });
  runtime.SetReachability(rt::NetworkReachability::NotReachable);
  runtime.LoadScreen("GamePlay");
  driver.RunFor(2);  // armed, nothing loaded
  Tap(Centre("Skip"));
  driver.Frames(2);
  AdNotice* notice = AdsManager::Instance->Notice.get();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->showing());
  EXPECT_EQ(notice->text(), AdsManager::kNoVideoText);
  EXPECT_FALSE(rt::AdNetworkClient::Get(runtime).presenter().showing());
  EXPECT_EQ(GameManager::Instance->LevelNo, 0);
}

// The banners take their room from the safe area: no button of the gameplay
// screen (result panels and their medium banner included) sits under one.
TEST_F(SkipVideoTest, NoButtonOfTheLevelSitsUnderABanner) {
  ASSERT_NE(render, nullptr);
  rt::AdNetworkClient& ads = rt::AdNetworkClient::Get(runtime);
  runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([&](AdsManager& m) {
    ConfigureAdsManager(m, runtime.settings());
  });
  runtime.LoadScreen("GamePlay");
  ASSERT_TRUE(driver.RunUntil([&] { return AdsManager::isSmallBannerLoadedFirst && AdsManager::isSmallBannerLoadedSecond && AdsManager::isMediumBannerLoaded; }, 5));
  driver.Frames(2);
  auto overlaps = [](rt::Rect a, rt::Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const auto banners = ads.bannersOnScreen();
    ASSERT_GE(banners.size(), 2u);
    size_t buttons = 0;
    for (rt::Button* b : runtime.FindComponents<rt::Button>()) {
      if (!b->isActiveAndEnabled()) continue;
      const rt::RectTransform* r = b->object().GetComponent<rt::RectTransform>();
      if (!r) continue;  // a world button (the bomb)
      ++buttons;
      for (const auto& v : banners)
        EXPECT_FALSE(overlaps(r->pixelBounds(), ads.BannerRect(*v))) << b->object().name() << " under " << v->adUnitId();
    }
    EXPECT_GT(buttons, 3u);
  };
  check("playing");
  runtime.FindObject("LevelComp", true)->SetActive(true);  // the win panel, with the medium banner
  driver.Frames(2);
  check("win panel");
}

}  // namespace
