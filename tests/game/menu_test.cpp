// The main menu and its level map: panel switching and its pacing counter,
// the family choice, the map's filling (fresh install, a new level since the
// last visit, the two families apart, the last level), buttons that must do
// nothing, the page bar, the back key and the links.
#include <gtest/gtest.h>

#include "game/ads/AdsManager.h"
#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/screens/CurrentMenu.h"
#include "game/state/GameManager.h"
#include "game/screens/LevelSelection.h"
#include "game/screens/MainMenu.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "game/ui/SounOnOff.h"
#include "game/state/SoundManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera2d.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/swipe_menu.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "game/play/DailyPuzzle.h"
#include "game/play/DailyPuzzleCard.h"
#include "platform/ui/text.h"
#include "platform/ui/button.h"

namespace {

rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  c.settings.Set("device.launchBrowser", false);
  return c;
}

// The game's screens on a phone-sized headless screen, opened on "MainMenu".
class Menu : public ::testing::Test {
 protected:
  Menu() : runtime(Config()), driver(runtime) {
    rt::Log::SetConsole(false);
    GameManager::Instance = nullptr;
    AdsManager::ResetRunState();
    rt::Device::Of(runtime).SetScreenSize({1080, 1920});
    ui = &rt::UiSystem::Install(runtime);
    camera.height = 19.2f;
    camera.minWidth = 10.8f;
    camera.SetOutput({1080, 1920});
    ui->SetPixelToWorld([this](rt::Vec2 p) { return camera.PixelToWorld(p); });
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
  }
  ~Menu() override { GameManager::Instance = nullptr; }

  MainMenu* Open() {
    runtime.LoadScreen("MainMenu");
    driver.Frame();
    // The daily reward greets a new player's open claim with its pop-up; these tests go past it.
    if (rt::Object* popup = runtime.FindObject("PopupReward")) popup->SetActive(false);
    return runtime.FindComponent<MainMenu>();
  }
  LevelSelection* Map() { return runtime.FindComponent<LevelSelection>(true); }
  // Shows `family`'s map and lets the pointer settle.
  LevelSelection* ShowMap(MainMenu* menu, LevelType family) {
    menu->SelectMode(static_cast<int>(family));
    driver.RunFor(1.5f);
    return Map();
  }
  rt::Object* Button(int i) { return &Map()->LevelButtons[i]->object(); }
  // Which of a level button's five children are shown, as "0.2.." (a dot for hidden).
  std::string Looks(int i) {
    std::string s;
    for (size_t c = 0; c < 5; ++c) s += Button(i)->child(c)->activeSelf() ? static_cast<char>('0' + c) : '.';
    return s;
  }
  rt::AudioSource* Effects() { return SoundManager::Instance->audio_src_Other.get(); }
  int Stored(const std::string& key) { return runtime.store().GetInt(key); }

  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  rt::UiSystem* ui = nullptr;
  rt::Camera2D camera;
};

TEST_F(Menu, OpeningShowsHomeAndEveryPanelChangeCountsTowardsAnInterstitial) {
  MainMenu* menu = Open();
  ASSERT_TRUE(menu && menu->started());
  ASSERT_EQ(menu->Panels.size(), 3u);
  EXPECT_EQ(menu->currentPanel, 0);
  EXPECT_TRUE(menu->Panels[0]->activeSelf());
  EXPECT_FALSE(menu->Panels[1]->activeSelf());
  EXPECT_FALSE(menu->Panels[2]->activeSelf());
  EXPECT_EQ(menu->ad, 1) << "the opening counts as the first change";
  // The third switch by the player is the fourth change: it asks and starts again.
  const int expected[] = {2, 3, 0, 1};
  const int panels[] = {1, 0, 2, 0};
  for (int k = 0; k < 4; ++k) {
    menu->OnPanel(panels[k]);
    EXPECT_EQ(menu->ad, expected[k]) << k;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(menu->Panels[p]->activeSelf(), p == panels[k]);
  }
  // A panel that does not exist changes nothing.
  menu->OnPanel(7);
  EXPECT_EQ(menu->currentPanel, 0);
  EXPECT_TRUE(menu->Panels[0]->activeSelf());
}

TEST_F(Menu, ChoosingAFamilyAlwaysLandsOnItsMap) {
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 5);
  MainMenu* menu = Open();
  for (int from : {0, 1, 2})
    for (LevelType family : {LevelType::Shapes, LevelType::Strips}) {
      SCOPED_TRACE(std::to_string(from) + " " + LevelTypeName(family));
      menu->OnPanel(from);
      driver.Frame();
      menu->SelectMode(static_cast<int>(family));
      EXPECT_EQ(menu->currentPanel, 2);
      for (int p = 0; p < 3; ++p) EXPECT_EQ(menu->Panels[p]->activeSelf(), p == 2);
      EXPECT_EQ(GameManager::Instance->Mode, family);
      EXPECT_EQ(Map()->Title->text, LevelTypeName(family));
      EXPECT_EQ(Map()->current(), family == LevelType::Strips ? 5 : 0);
      EXPECT_TRUE(log.Contains(std::string("Unlock_Levels MainMenu") + LevelTypeName(family)));
    }
}

TEST_F(Menu, TheHomeButtonsShowEachFamilysNextLevelAndOpenItsMap) {
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Shapes), 3);
  MainMenu* menu = Open();
  rt::Object* shapes = menu->Panels[0]->Find("Shapes");
  EXPECT_EQ(shapes->Find("Next")->GetComponent<rt::Text>()->text, "Level 4");
  EXPECT_EQ(menu->Panels[0]->Find("Strips")->Find("Next")->GetComponent<rt::Text>()->text, "Level 1");
  ASSERT_EQ(rt::TapOn(runtime, *shapes), shapes);
  EXPECT_EQ(menu->currentPanel, 2);
  EXPECT_EQ(GameManager::Instance->Mode, LevelType::Shapes);
  // The daily reward and skins entries show once their panels are there.
  EXPECT_EQ(menu->Panels[0]->Find("Daily_Btn")->activeSelf(), runtime.settings().Bool("menu.dailyReward"));
  EXPECT_EQ(menu->Panels[0]->Find("Skins_Btn")->activeSelf(), runtime.settings().Bool("menu.skins"));
}

TEST_F(Menu, AFreshInstallPlacesThePointerOverLevelOne) {
  MainMenu* menu = Open();
  menu->SelectMode(0);
  LevelSelection* map = Map();
  const int count = GameManager::Instance->Strips_Level;
  EXPECT_EQ(Looks(0), "012..");
  for (int i = 1; i < count; ++i) EXPECT_EQ(Looks(i), ".1.3.") << i;
  EXPECT_FALSE(map->scrollRect->vertical) << "no scrolling before the pointer lands";
  driver.RunFor(0.25f);
  rt::Object* pointer = map->Screw_Pointer.get();
  EXPECT_TRUE(pointer->activeSelf());
  EXPECT_TRUE(pointer->child(0)->activeSelf());
  EXPECT_FALSE(pointer->child(1)->activeSelf()) << "placed, not flown";
  EXPECT_NEAR(pointer->position().x, Button(0)->position().x, 1e-3);
  EXPECT_NEAR(pointer->position().y, Button(0)->position().y + 1.2f, 1e-3);
  EXPECT_TRUE(map->scrollRect->vertical);
  EXPECT_EQ(Stored(SaveKeys::PreLevel(LevelType::Strips)), 0);
  EXPECT_TRUE(runtime.store().HasKey(SaveKeys::PreLevel(LevelType::Strips)));
}

TEST_F(Menu, ANewLevelSinceTheLastVisitFliesThePointerThereOnce) {
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 6);
  runtime.store().SetInt(SaveKeys::PreLevel(LevelType::Strips), 5);
  MainMenu* menu = Open();
  menu->SelectMode(0);
  LevelSelection* map = Map();
  EXPECT_EQ(Looks(5), ".12..");
  EXPECT_EQ(Looks(6), "012..");
  EXPECT_EQ(Looks(7), ".1.3.");
  rt::Object* pointer = map->Screw_Pointer.get();
  driver.RunFor(0.21f);
  EXPECT_TRUE(pointer->child(1)->activeSelf()) << "flying look";
  EXPECT_FALSE(map->scrollRect->vertical);
  EXPECT_EQ(Stored(SaveKeys::PreLevel(LevelType::Strips)), 6);
  const rt::Vec3 from = pointer->position();
  EXPECT_NEAR(from.x, Button(5)->position().x, 0.2f);
  driver.RunFor(1.05f);
  EXPECT_NEAR(pointer->position().x, Button(6)->position().x, 1e-3);
  EXPECT_NEAR(pointer->position().y, Button(6)->position().y + 1.2f, 1e-3);
  EXPECT_TRUE(pointer->child(0)->activeSelf());
  EXPECT_FALSE(pointer->child(1)->activeSelf());
  EXPECT_TRUE(map->scrollRect->vertical);

  // The next visit places it directly.
  menu->OnPanel(0);
  menu->SelectMode(0);
  driver.RunFor(0.21f);
  EXPECT_FALSE(pointer->child(1)->activeSelf());
  EXPECT_NEAR(pointer->position().x, Button(6)->position().x, 1e-3);
}

TEST_F(Menu, TheTwoFamiliesKeepTheirOwnProgressAndPointer) {
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 4);
  MainMenu* menu = Open();
  ShowMap(menu, LevelType::Strips);
  EXPECT_EQ(Looks(4), "012..");
  ShowMap(menu, LevelType::Shapes);
  EXPECT_EQ(Looks(0), "012..");
  EXPECT_EQ(Looks(4), ".1.3.");
  EXPECT_EQ(Stored(SaveKeys::PreLevel(LevelType::Strips)), 4);
  EXPECT_EQ(Stored(SaveKeys::PreLevel(LevelType::Shapes)), 0);
  EXPECT_EQ(Stored(SaveKeys::UnlockLevels(LevelType::Strips)), 4);
}

// With a long list (more levels will come) the newest level is in view
// without scrolling, at the start, the middle and the end of the list, and
// the list fills the view; the last level stays highlighted once won again.
TEST_F(Menu, TheNewestLevelIsInViewAnywhereInALongList) {
  runtime.settings().Set("levels.strips", 120);
  runtime.settings().Set("levels.endless", 0);
  MainMenu* menu = Open();
  ASSERT_EQ(Map()->LevelButtons.size(), 120u);
  for (int newest : {57, 0, 1, 118, 119}) {  // the first on the first showing of the map
    SCOPED_TRACE(newest);
    runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), newest);
    runtime.store().SetInt(SaveKeys::PreLevel(LevelType::Strips), newest);
    LevelSelection* map = ShowMap(menu, LevelType::Strips);
    EXPECT_EQ(map->current(), newest);
    EXPECT_EQ(Looks(newest), "012..");
    const rt::Rect view = map->scrollRect->object().GetComponent<rt::RectTransform>()->pixelBounds();
    const rt::Rect button = Button(newest)->GetComponent<rt::RectTransform>()->pixelBounds();
    const rt::Rect list = map->scrollView->pixelBounds();
    EXPECT_GE(button.y, view.y);
    EXPECT_LE(button.y + button.h, view.y + view.h);
    EXPECT_LE(list.y, view.y + 0.5f);
    EXPECT_GE(list.y + list.h, view.y + view.h - 0.5f);
    menu->OnPanel(0);
  }
}

// A drag that starts on a level button scrolls the list and opens nothing.
TEST_F(Menu, DraggingOverTheButtonsScrollsTheList) {
  runtime.settings().Set("levels.strips", 120);
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 60);
  runtime.store().SetInt(SaveKeys::PreLevel(LevelType::Strips), 60);
  MainMenu* menu = Open();
  LevelSelection* map = ShowMap(menu, LevelType::Strips);
  const float before = map->scrollView->anchoredPosition().y;
  const rt::Rect b = Button(58)->GetComponent<rt::RectTransform>()->pixelBounds();
  rt::Vec2 at{b.x + b.w / 2, b.y + b.h / 2};
  ui->PointerDown(at);
  for (int i = 0; i < 10; ++i) {
    at.y -= 50;
    ui->PointerMove(at);
    driver.Frame();
  }
  ui->PointerUp(at);
  driver.RunFor(1);
  EXPECT_GT(map->scrollView->anchoredPosition().y, before + 400) << "the list follows the finger up";
  EXPECT_EQ(GameManager::Instance->SceneName, "");
  EXPECT_EQ(runtime.screenName(), "MainMenu");
}

TEST_F(Menu, LockedAndUnavailableButtonsDoNothing) {
  // Strips has more levels than Shapes: a Strips filling binds buttons that
  // are beyond the Shapes count.
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 11);
  MainMenu* menu = Open();
  GameManager::Instance->Shapes_level = 8;
  ShowMap(menu, LevelType::Strips);
  ShowMap(menu, LevelType::Shapes);
  EXPECT_EQ(Looks(10), ".1..4");
  EXPECT_EQ(Looks(3), ".1.3.");
  ASSERT_TRUE(driver.RunUntil([&] { return !Effects()->isPlaying(); }, 5));
  for (int i : {3, 10}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Button(i)->GetComponent<rt::Button>()->Click());
    EXPECT_FALSE(Effects()->isPlaying()) << "no click";
    EXPECT_EQ(GameManager::Instance->LevelNo, 0);
    EXPECT_EQ(GameManager::Instance->SceneName, "");
    driver.Frame();
    EXPECT_EQ(runtime.screenName(), "MainMenu");
  }
  EXPECT_TRUE(log.Contains("3  Lock"));
}

// Indices from a damaged save still give a map with a newest level and a pointer on a button.
TEST_F(Menu, DamagedSavedIndicesStillGiveAPlayableMap) {
  MainMenu* menu = Open();
  const int count = GameManager::Instance->Strips_Level;
  struct Case {
    int unlocked, pre;
    int newest;
  };
  const Case cases[] = {{-3, 0, 0}, {500, 2, count - 1}, {4, 500, 4}, {4, -7, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " " + std::to_string(c.pre));
    runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), c.unlocked);
    runtime.store().SetInt(SaveKeys::PreLevel(LevelType::Strips), c.pre);
    LevelSelection* map = ShowMap(menu, LevelType::Strips);
    EXPECT_EQ(map->current(), c.newest);
    EXPECT_EQ(Looks(c.newest), "012..");
    EXPECT_EQ(Stored(SaveKeys::PreLevel(LevelType::Strips)), c.newest);
    EXPECT_NEAR(map->Screw_Pointer->position().x, Button(c.newest)->position().x, 1e-3);
    rt::Click(*map->LevelButtons[c.newest]);
    EXPECT_EQ(GameManager::Instance->SceneName, "GamePlay");
    GameManager::Instance->SceneName.clear();
    driver.Frame();
    ASSERT_TRUE(driver.RunUntil([&] { return runtime.screenName() == "Loading"; }, 1));
    runtime.LoadScreen("MainMenu");
    driver.Frame();
    menu = runtime.FindComponent<MainMenu>();
  }
}

TEST_F(Menu, ThePageBarFollowsTheSwipeAsItStarts) {
  MainMenu* menu = Open();
  menu->OnPanel(1);
  CurrentMenu* bar = runtime.FindComponent<CurrentMenu>();
  ASSERT_TRUE(bar);
  // Stand-in wheels: one component per page.
  std::vector<rt::Component*> wheels;
  bar->Spins.clear();
  for (int k = 0; k < 3; ++k) {
    wheels.push_back(runtime.CreateObject("Wheel")->AddComponent<rt::Text>());
    bar->Spins.emplace_back(wheels.back());
  }
  auto scales = [&] {
    std::string s;
    for (auto& b : bar->Buttons) s += b->localScale().x > 0.8f ? 'X' : 'o';
    return s;
  };
  auto enabled = [&] {
    std::string s;
    for (rt::Component* w : wheels) s += w->enabled() ? 'X' : 'o';
    return s;
  };
  // Enabled again: page 1 highlighted, only its wheel on.
  bar->SetEnabled(false);
  bar->SetEnabled(true);
  driver.RunFor(0.25f);
  EXPECT_EQ(scales(), "Xoo");
  EXPECT_EQ(enabled(), "Xoo");

  // A swipe to the left: the bar changes as the pages start moving.
  rt::SwipeMenu* pages = bar->Menu.get();
  rt::Vec2 at{900, 1000};
  ui->PointerDown(at);
  for (int i = 0; i < 6; ++i) {
    at.x -= 80;
    ui->PointerMove(at);
    driver.Frame();
  }
  EXPECT_EQ(bar->previous, 0) << "not while the finger holds";
  ui->PointerUp(at);
  EXPECT_EQ(bar->previous, 1);
  EXPECT_TRUE(pages->moving());
  EXPECT_EQ(enabled(), "oXo");
  driver.RunFor(0.25f);
  EXPECT_EQ(scales(), "oXo");

  // The page bar's own buttons move the pages.
  rt::Click(*bar->Buttons[2]->GetComponent<rt::Button>());
  EXPECT_EQ(pages->currentPage(), 3);
  driver.RunFor(0.4f);
  EXPECT_EQ(scales(), "ooX");
  EXPECT_EQ(enabled(), "ooX");
  EXPECT_TRUE(log.Contains("   3"));
}

TEST_F(Menu, TheBackKeyClosesThePopUpThenGoesHomeThenAsksToQuit) {
  MainMenu* menu = Open();
  rt::Object* settings = GameManager::Instance->Setting_Pannel.get();
  ASSERT_TRUE(settings);
  rt::Object* gear = menu->Panels[0]->Find("Setting");
  ASSERT_EQ(rt::TapOn(runtime, *gear), gear);
  EXPECT_TRUE(settings->activeSelf());
  ASSERT_TRUE(ui->Back());
  EXPECT_FALSE(settings->activeSelf());
  // The daily reward's panel, opened by its entry, closes the same way.
  rt::Object* daily = menu->Daily_Panel.get();
  ASSERT_TRUE(daily);
  rt::Click(*menu->Panels[0]->Find("Daily_Btn")->GetComponent<rt::Button>());
  EXPECT_TRUE(daily->activeSelf());
  ASSERT_TRUE(ui->Back());
  EXPECT_FALSE(daily->activeSelf());
  EXPECT_EQ(menu->currentPanel, 0);

  menu->SelectMode(1);
  ASSERT_TRUE(ui->Back());
  EXPECT_EQ(menu->currentPanel, 0);
  ASSERT_TRUE(ui->Back());
  EXPECT_TRUE(menu->Quit_Panel->activeSelf());
  ASSERT_TRUE(ui->Back());  // back again means no
  EXPECT_FALSE(menu->Quit_Panel->activeSelf());
  EXPECT_FALSE(runtime.quitRequested());

  ui->Back();
  rt::Object* no = menu->Quit_Panel->Find("No");
  EXPECT_EQ(rt::TapOn(runtime, *no), no);
  EXPECT_FALSE(menu->Quit_Panel->activeSelf());
  ui->Back();
  rt::Object* yes = menu->Quit_Panel->Find("Yes");
  // The pop-up takes the taps while open: home's buttons under it get none.
  rt::Object* strips = menu->Panels[0]->Find("Strips");
  EXPECT_NE(rt::TapOn(runtime, *strips), strips);
  EXPECT_EQ(menu->currentPanel, 0);
  EXPECT_EQ(rt::TapOn(runtime, *yes), yes);
  EXPECT_TRUE(runtime.quitRequested());
}

TEST_F(Menu, TheSettingsLinksOpenTheirAddressesThroughTheDevice) {
  MainMenu* menu = Open();
  menu->Setting();
  rt::Object* panel = GameManager::Instance->Setting_Pannel.get();
  ASSERT_TRUE(panel->activeSelf());
  ASSERT_TRUE(panel->GetComponent<SounOnOff>());
  for (const char* name : {"Rate", "Privacy", "More"}) rt::Click(*panel->Find(name)->GetComponent<rt::Button>());
  const std::vector<std::string> expected = {
      runtime.settings().String("links.storePage") + runtime.settings().String("app.id"),
      runtime.settings().String("links.privacyPolicy"), runtime.settings().String("links.developerPage")};
  EXPECT_EQ(rt::Device::Of(runtime).openedUrls(), expected);
  EXPECT_NE(expected[0].find("details?id=com.screwfall.game"), std::string::npos);
  EXPECT_NE(expected[2].find("developer?id="), std::string::npos);
  // An address that is not a web address is refused, not handed on.
  runtime.settings().Set("links.privacyPolicy", "file:///etc/passwd");
  menu->PrivacyPolicy();
  EXPECT_EQ(rt::Device::Of(runtime).openedUrls().size(), 3u);
  EXPECT_TRUE(log.Contains("links.privacyPolicy is not a web address"));
}

// From the menu into level 3, won by the solver's taps, home again: the map
// now shows level 4 as the newest, and opening it plays level 4.
TEST_F(Menu, AfterWinningLevelThreeTheMapOpensLevelFour) {
  runtime.store().SetInt(SaveKeys::UnlockLevels(LevelType::Strips), 2);
  MainMenu* menu = Open();
  ShowMap(menu, LevelType::Strips);
  ASSERT_EQ(Looks(2), "012..");
  rt::Click(*Map()->LevelButtons[2]);
  ASSERT_TRUE(driver.RunUntil([&] { return runtime.screenName() == "GamePlay"; }, 10));
  Autoplay* autoplay = runtime.CreateObject("Autoplay")->AddComponent<Autoplay>([](Autoplay& a) {
    a.quitWhenDone = false;
  });
  ASSERT_TRUE(driver.RunUntil([&] { return autoplay->finished(); }, 240));
  ASSERT_FALSE(autoplay->failed()) << autoplay->results().back();
  EXPECT_EQ(autoplay->results().back().rfind("Strips 3: won", 0), 0u) << autoplay->results().back();
  LevelController* lc = runtime.FindComponent<LevelController>();
  ASSERT_TRUE(lc && lc->LevelComp->activeSelf());
  rt::Click(*lc->LevelComp->Find("Home")->GetComponent<rt::Button>());
  ASSERT_TRUE(driver.RunUntil([&] { return runtime.screenName() == "MainMenu"; }, 10));
  driver.Frame();
  menu = runtime.FindComponent<MainMenu>();
  EXPECT_EQ(menu->Panels[0]->Find("Strips")->Find("Next")->GetComponent<rt::Text>()->text, "Level 4");
  LevelSelection* map = ShowMap(menu, LevelType::Strips);
  EXPECT_EQ(map->current(), 3);
  EXPECT_EQ(Looks(3), "012..");
  EXPECT_EQ(Looks(4), ".1.3.");
  rt::Click(*map->LevelButtons[3]);
  ASSERT_TRUE(driver.RunUntil([&] { return runtime.screenName() == "GamePlay"; }, 10));
  driver.Frame();
  lc = runtime.FindComponent<LevelController>();
  ASSERT_TRUE(lc);
  EXPECT_EQ(lc->levelIndex, 3);
  EXPECT_EQ(GameManager::Instance->LevelNo, 3);
}

}  // namespace

namespace {

// The daily puzzle on the home panel: made over several frames with its
// progress shown, then a tap plays it; its win counts the day once, and the
// streak runs on over consecutive days and starts again after a gap.
TEST_F(Menu, TheDailyPuzzleIsMadeOverFramesThenPlayedAndItsWinKeepsAStreak) {
  Open();
  rt::Object* button = runtime.FindObject("DailyPuzzle");
  ASSERT_NE(button, nullptr);
  DailyPuzzleCard* card = button->GetComponent<DailyPuzzleCard>();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->ready());
  EXPECT_NE(card->Label->text.find("making it"), std::string::npos) << card->Label->text;
  int frames = 0;
  while (!card->ready() && frames < 2000) {
    driver.Frame();
    ++frames;
  }
  ASSERT_TRUE(card->ready());
  EXPECT_GT(frames, 1);
  const int today = DailyPuzzleCard::Today(runtime);
  EXPECT_TRUE(runtime.templates().Has(DailyPuzzle::TemplatePath(today)));
  rt::Click(*button->GetComponent<rt::Button>());
  EXPECT_EQ(GameManager::Instance->SceneName, "GamePlay");
  EXPECT_EQ(GameManager::Instance->LevelTemplate, DailyPuzzle::TemplatePath(today));

  struct Case {
    int day;
    int coins;   // what the win pays on top of the level's
    int streak;  // afterwards
  };
  const Case cases[] = {{100, 100, 1}, {100, 0, 1}, {101, 120, 2}, {102, 140, 3}, {105, 100, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(DailyPuzzleCard::Won(runtime.store(), c.day), c.coins) << c.day;
    EXPECT_EQ(runtime.store().GetInt(SaveKeys::DailyPuzzleStreak), c.streak) << c.day;
  }
}

}  // namespace
