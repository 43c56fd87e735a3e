// Powers, the power shop and the special holes on the real gameplay screen
// with a small fixture level in place of level 1: counts and labels, the shop
// and its purchases, the bomb's aim, blast, refunds and cool-down, keys,
// brushes and reward holes, and the powers' refunds when nothing is left.
#include <gtest/gtest.h>

#include <climits>

#include "game/ads/AdsManager.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/Shop.h"
#include "game/play/BombExplode.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/play/Plates.h"
#include "game/play/RemoveLock.h"
#include "game/play/Screw.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/SaveKeys.h"
#include "platform/core/headless_driver.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/headless_ad_presenter.h"
#include "platform/services/services.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  std::string error;
  EXPECT_TRUE(c.settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  // Quick simulated ads, as in the ads tests.
  EXPECT_TRUE(c.settings.MergeText(R"({
    "ads": {"client": {"initSeconds": 0.1, "loadSeconds": 0.5,
      "adapters": [{"name": "rt.Sim.MobileAds", "state": "Ready", "description": "Simulated"}]}}
  })", &error)) << error;
  return c;
}

struct FreshRun {
  FreshRun() {
    rt::Log::SetConsole(false);
    AdsManager::ResetRunState();
  }
};

// Board 600 x 900 (hundredths of a world unit; the level's origin lands at
// world (0, -0.6)). Hole 0 (0, 300) and hole 3 (0, 200): ordinary screws;
// hole 1 (150, 300) locked with a screw; hole 2 (-150, 300) a reward hole
// with a screw; hole 4 (250, 300) a far screw; holes 5 and 6 spare; hole 7
// locked and hole 8 rusted, freed by tool 0 (a key) and tool 1 (a brush).
// Plate 0 hangs on holes 1 and 4; plate 1 on hole 3 alone.
const char* kFixture = R"({
  "board": {"size": [600, 900]},
  "holes": [
    {"at": [0, 300], "start": "Screw"}, {"at": [150, 300], "start": "Screw", "lock": "Lock"},
    {"at": [-150, 300], "start": "Screw", "lock": "Reward"}, {"at": [0, 200], "start": "Screw"},
    {"at": [250, 300], "start": "Screw"}, {"at": [-250, -300]}, {"at": [250, -300]},
    {"at": [-150, -150], "lock": "Lock"}, {"at": [150, -150], "lock": "Rust"}
  ],
  "plates": [{"layer": 1, "holes": [1, 4]}, {"layer": 2, "holes": [3], "outline": [[-60, 140], [60, 140], [60, 260], [-60, 260]]}],
  "tools": [{"kind": "Key", "hole": 7, "at": [-200, -400]}, {"kind": "Brush", "hole": 8, "at": [200, -400]}]
})";

class Powers : public ::testing::Test, private FreshRun {
 protected:
  Powers() : runtime(Config()), driver(runtime) {}

  void Start(int coins = 0, const char* level = kFixture) {
    rt::AddServiceClients(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    LevelData data;
    std::string error;
    ASSERT_TRUE(LevelData::Parse(level, data, error)) << error;
    rt::Object& root = runtime.templates().Create(LevelController::LevelPath(false, 0), "Fixture");
    LevelBuilder::Build(runtime, data, root);
    runtime.store().SetInt(SaveKeys::CoinCounter, coins);
    runtime.store().SetInt(SaveKeys::Onboarding(LevelType::Strips), 1);  // the fixture stands in for level 1: no hand
    GamePlayScreen::Build(runtime);
    driver.RunFor(0.8f);  // holes set up at 0.1 s, plates free at 0.5 s
    lc = runtime.FindComponents<LevelController>().at(0);
    ASSERT_TRUE(lc->currentLevel);
    bomb = lc->Bomb->GetComponent<BombExplode>();
    shop = lc->Shop_Panel->GetComponent<Shop>();
  }
  Level* level() { return lc->currentLevel.get(); }
  Screw* Hole(int i) { return level()->object().Find("Hole" + std::to_string(i))->GetComponent<Screw>(); }
  rt::Button* PowerButton(int i) {
    rt::Ref<rt::Button> b[] = {lc->Bomb_Btn, lc->Screw_Btn, lc->Plate_Btn, lc->Timer_Btn};
    return b[i].get();
  }
  std::string Label(int i) {
    rt::Ref<rt::Text> t[] = {lc->Bomb_txt, lc->Screw_txt, lc->Plate_txt, lc->Timer_txt};
    return t[i]->text;
  }
  int Count(int i) { return runtime.store().GetInt(SaveKeys::Item(i)); }
  rt::Button* ShopButton(const char* name) {
    return lc->Shop_Panel->Find("Card")->Find(name)->GetComponent<rt::Button>();
  }
  // Shows the bomb, aims it at world x and drops it.
  void DropBombAt(float worldX) {
    runtime.store().SetInt(SaveKeys::Item(0), 1);
    ASSERT_TRUE(PowerButton(0)->Click());
    driver.Frame();
    ASSERT_TRUE(bomb->isActiveAndEnabled());
    bomb->sd->SetValue(worldX / bomb->aimHalfWidth);
    driver.Frame();
    ASSERT_NEAR(bomb->object().position().x, worldX, 1e-4f);
    bomb->DropBomb();
  }
  bool Shown(rt::Object* o) { return o && o->activeInHierarchy(); }
  // Frames drawn for real on a headless target of w x h pixels (before Start).
  rt::RenderSystem* DrawnOn(int w, int h) {
    rt::DisplayOptions display;
    display.headless = true;
    display.width = w;
    display.height = h;
    std::string error;
    auto made = rt::RenderSystem::Create(runtime.settings(), display, &error);
    EXPECT_TRUE(made) << error;
    if (!made) return nullptr;
    rt::RenderSystem* render = runtime.AddSystem(std::move(made));
    rt::UiSystem::Install(runtime);  // joined to the renderer first, as the game does
    return render;
  }

  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  LevelController* lc = nullptr;
  BombExplode* bomb = nullptr;
  Shop* shop = nullptr;
};

TEST_F(Powers, EmptyPowersShowAdAndOpenTheShopOnTheirOwnPower) {
  Start();
  for (int power = 0; power < 4; ++power) {
    SCOPED_TRACE(power);
    EXPECT_EQ(Label(power), "Ad");
    log.Clear();
    ASSERT_TRUE(PowerButton(power)->Click());
    driver.Frame();
    EXPECT_EQ(static_cast<int>(GameManager::Instance->Shop_Open), power);
    EXPECT_TRUE(Shown(lc->Shop_Panel.get()));
    for (int item = 0; item < 4; ++item) EXPECT_EQ(Shown(shop->Items[static_cast<size_t>(item)].get()), item == power);
    EXPECT_EQ(log.Count("Shop_Open    " + std::to_string(power)), 1u);
    EXPECT_EQ(Count(power), 0);  // nothing spent
    ShopButton("Close")->Click();
    driver.Frame();
    EXPECT_FALSE(Shown(lc->Shop_Panel.get()));
  }
  EXPECT_FALSE(Shown(lc->Bomb.get()));
}

TEST_F(Powers, TheTimerAddsTwentySecondsAndItsLastUseLeavesAd) {
  Start();
  lc->SetSetTimer(1);
  EXPECT_EQ(Label(3), "1");
  const float before = lc->timeRemaining;
  lc->AddTimer();
  EXPECT_FLOAT_EQ(lc->timeRemaining, before + 20);
  EXPECT_EQ(Label(3), "Ad");
  EXPECT_EQ(Count(3), 0);
}

TEST_F(Powers, CoinPurchasesNeedTheFullPriceAndCreditTheShownPower) {
  Start();
  struct Case {
    int coins;
    bool buys;
  };
  for (Case c : {Case{1000, true}, Case{999, false}, Case{2500, true}}) {
    SCOPED_TRACE(c.coins);
    runtime.store().SetInt(SaveKeys::CoinCounter, c.coins);
    lc->SetSetTimer(0);
    lc->Shop_Panel->SetActive(false);
    ASSERT_TRUE(PowerButton(3)->Click());  // Timer with none left: the shop opens on it
    driver.Frame();
    ASSERT_TRUE(Shown(shop->Items[3].get()));
    EXPECT_EQ(shop->Balance->text, std::to_string(c.coins));
    ShopButton("Coin_Btn")->Click();
    driver.RunFor(1.5f);
    EXPECT_EQ(Count(3), c.buys ? 3 : 0);
    EXPECT_EQ(Label(3), c.buys ? "3" : "Ad");
    EXPECT_EQ(CoinHandler::Instance->Check_Coins(), c.buys ? c.coins - 1000 : c.coins);
    EXPECT_EQ(Shown(lc->Shop_Panel.get()), !c.buys);
    for (int other : {0, 1, 2}) EXPECT_EQ(Count(other), 0);
  }
}


// A purchase never takes coins without giving every use it sells: a count
// stored below 0 is none (so it rises to the uses bought), and a count that
// can't take them all keeps the coins.
TEST_F(Powers, APurchaseNeverTakesCoinsWithoutGivingEveryUse) {
  Start();
  struct Case {
    int stored;
    bool buys;
    int after;
  };
  const Case cases[] = {
      {0, true, 3},
      {-5, true, 3},
      {INT_MIN, true, 3},
      {INT_MAX - 3, true, INT_MAX},
      {INT_MAX - 2, false, INT_MAX - 2},
      {INT_MAX, false, INT_MAX},
  };
  // The powers' counts and the hints' count, bought in the same shop.
  const std::pair<Shop_Type, std::string> kinds[] = {{Shop_Type::Timer, SaveKeys::Item(3)},
                                                     {Shop_Type::Hint, SaveKeys::Hints}};
  for (const auto& [kind, key] : kinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(key + " " + std::to_string(c.stored));
      runtime.store().SetInt(SaveKeys::CoinCounter, 5000);
      runtime.store().SetInt(key, c.stored);
      GameManager::Instance->Shop_Open = kind;
      lc->Shop_Panel->SetActive(true);
      driver.Frame();
      ShopButton("Coin_Btn")->Click();
      driver.RunFor(1.5f);
      EXPECT_EQ(runtime.store().GetInt(key), c.after);
      EXPECT_EQ(CoinHandler::Instance->Check_Coins(), c.buys ? 4000 : 5000);
      lc->Shop_Panel->SetActive(false);
    }
}

// Counts at the edge of what the game holds: a purchase or a refund stops there.
TEST_F(Powers, PowerCountsSaturateAtTheLargestCount) {
  Start(5000);
  runtime.store().SetInt(SaveKeys::Item(3), INT_MAX - 1);
  GameManager::Instance->Shop_Open = Shop_Type::Timer;
  Shop::Item_Set.Invoke(Shop::kCoinUses);
  EXPECT_EQ(Count(3), INT_MAX);
  EXPECT_EQ(Label(3), std::to_string(INT_MAX));
  runtime.store().SetInt(SaveKeys::Item(1), INT_MAX);
  lc->UseScrew();  // a use, then given back if nothing is left to take
  EXPECT_LE(Count(1), INT_MAX);
  EXPECT_GE(Count(1), INT_MAX - 1);
}

TEST_F(Powers, ABombThatMissesIsGivenBackAndTheButtonWaitsTwoSecondsAfterTheReset) {
  Start();
  struct Case {
    const char* what;
    float x;  // world x of the drop
  };
  // Onto the board beside every screw; past the board's edge, below everything.
  for (Case c : {Case{"board", -2.5f}, Case{"past the edge", 4.2f}}) {
    SCOPED_TRACE(c.what);
    log.Clear();
    DropBombAt(c.x);
    EXPECT_EQ(Count(0), 0);
    EXPECT_FALSE(PowerButton(0)->interactable);
    ASSERT_TRUE(driver.RunUntil([&] { return !Shown(lc->Bomb.get()); }, 5));  // reset
    EXPECT_EQ(Count(0), 1);  // refunded
    EXPECT_EQ(log.Count("Bomb lost below the board"), c.x > 0 ? 1u : 0u);
    EXPECT_EQ(Label(0), "1");
    for (int h = 0; h < 5; ++h) EXPECT_TRUE(Hole(h)->IsScrew()) << h;
    EXPECT_FALSE(Shown(&bomb->sd->object()));
    EXPECT_EQ(bomb->object().localPosition().x, 0);
    rt::Image* overlay = PowerButton(0)->object().child(1)->GetComponent<rt::Image>();
    driver.RunFor(1.9f);
    EXPECT_FALSE(PowerButton(0)->interactable);
    EXPECT_TRUE(Shown(&overlay->object()));
    EXPECT_NEAR(overlay->fillAmount(), 0.05f, 0.02f);
    driver.RunFor(0.2f);
    EXPECT_TRUE(PowerButton(0)->interactable);
    EXPECT_FALSE(Shown(&overlay->object()));
    EXPECT_EQ(overlay->fillAmount(), 1);
  }
}

TEST_F(Powers, TheBlastTakesOutOrdinaryScrewsNearItAndSparesSpecialHoles) {
  Start();
  DropBombAt(-0.0f);  // straight onto hole 0
  ASSERT_TRUE(driver.RunUntil([&] { return Shown(bomb->Area.get()); }, 3));
  EXPECT_FALSE(Shown(bomb->Bomb.get()));
  driver.RunFor(0.3f);
  EXPECT_FALSE(Hole(0)->IsScrew());
  EXPECT_FALSE(Hole(3)->IsScrew());  // ordinary and within reach
  EXPECT_TRUE(Hole(1)->IsScrew());   // locked
  EXPECT_TRUE(Hole(2)->IsScrew());   // reward
  EXPECT_TRUE(Hole(4)->IsScrew());   // out of reach
  ASSERT_TRUE(driver.RunUntil([&] { return !Shown(lc->Bomb.get()); }, 2));
  EXPECT_EQ(Count(0), 0);  // spent
  EXPECT_FALSE(Shown(bomb->Area.get()));
  EXPECT_TRUE(Shown(bomb->Bomb.get()) || !lc->Bomb->activeSelf());
}

TEST_F(Powers, KeysAndBrushesFreeTheirHolesOnceAfterAPlateTouchesThem) {
  Start();
  struct Case {
    int tool, hole;
    float freedAfter;
  };
  for (Case c : {Case{0, 7, 1.6f}, Case{1, 8, 3.0f}}) {
    SCOPED_TRACE(c.tool);
    rt::Object* toolObj = level()->object().Find("Tool" + std::to_string(c.tool));
    RemoveLock* tool = toolObj->GetComponent<RemoveLock>();
    rt::Object* plate = level()->object().Find("Plate0");
    const rt::Contact touch{nullptr, plate, "Plates", plate->name()};
    const Lock kind = Hole(c.hole)->LookType;
    tool->OnTriggerEnter(touch);
    driver.RunFor(0.5f);
    tool->OnTriggerEnter(touch);  // a second plate on the busy tool: nothing new
    driver.RunFor(c.freedAfter - 0.5f - 0.05f);
    EXPECT_EQ(Hole(c.hole)->LookType, kind);
    EXPECT_TRUE(toolObj->activeSelf());
    driver.RunFor(0.1f);
    EXPECT_EQ(Hole(c.hole)->LookType, Lock::Unlock);
    EXPECT_FALSE(toolObj->activeSelf());
    EXPECT_FALSE(Shown(Hole(c.hole)->Lock_Icon.get()));
    EXPECT_FALSE(Shown(Hole(c.hole)->Rust_screw.get()));
  }
}

TEST_F(Powers, TheScrewAndPlatePowersGiveTheUseBackWhenNothingIsLeft) {
  Start();
  // Two Plate uses at once take the two plates, never one plate twice; a third finds none.
  lc->SetSetPlate(3);
  const int plates = level()->Plates;
  lc->UsePlate();
  lc->UsePlate();
  EXPECT_EQ(Count(2), 1);
  lc->UsePlate();  // both are fading: the use comes back
  EXPECT_EQ(Count(2), 1);
  driver.RunFor(1);
  EXPECT_EQ(level()->Plates, plates - 2);
  // The Screw power on a board without a screw shown.
  for (int h = 0; h < 9; ++h) Hole(h)->SetIsScrew(false);
  lc->SetSetScrew(2);
  lc->UseScrew();
  EXPECT_EQ(Count(1), 2);
  Hole(5)->SetIsScrew(true);
  lc->UseScrew();
  EXPECT_EQ(Count(1), 1);
  EXPECT_FALSE(Hole(5)->IsScrew());
}

TEST_F(Powers, OneDropPerBombAndAimingEndsWhenItIsDropped) {
  Start();
  DropBombAt(0.0f);  // straight onto hole 0
  EXPECT_FALSE(bomb->Drop->interactable);
  bomb->DropBomb();  // DROP again while it falls
  ASSERT_TRUE(driver.RunUntil([&] { return Shown(bomb->Area.get()); }, 3));
  const rt::Vec3 at = bomb->object().position();
  // During the blast: another DROP, the slider and a drag move nothing and free nothing.
  bomb->DropBomb();
  bomb->sd->SetValue(0.8f);
  bomb->AimAt(2.0f);
  driver.Frames(5);
  EXPECT_NEAR(bomb->object().position().x, at.x, 1e-4f);
  EXPECT_NEAR(bomb->object().position().y, at.y, 1e-4f);
  ASSERT_TRUE(driver.RunUntil([&] { return !Shown(lc->Bomb.get()); }, 3));
  driver.RunFor(3);
  EXPECT_EQ(log.Count("Bomb dropped"), 1u);
  EXPECT_EQ(Count(0), 0);  // spent once, never refunded
  EXPECT_TRUE(Hole(4)->IsScrew());  // out of reach of the blast where it went off
}

TEST_F(Powers, EachBombHitGetsItsOwnReset) {
  Start();
  runtime.store().SetInt(SaveKeys::Item(0), 1);
  ASSERT_TRUE(PowerButton(0)->Click());
  driver.Frame();
  rt::Object* screw = Hole(4)->Screws.get();
  const rt::Contact hit{nullptr, screw, "Screw", screw->name()};
  bomb->OnTriggerEnter(hit);
  driver.RunFor(0.6f);
  bomb->OnTriggerEnter(hit);  // a second screw 0.6 s later
  ASSERT_TRUE(driver.RunUntil([&] { return !Shown(lc->Bomb.get()); }, 2));  // the first reset
  // The second reset comes 0.6 s after the first and starts the cool-down afresh.
  driver.RunFor(2.3f);
  EXPECT_FALSE(PowerButton(0)->interactable);
  driver.RunFor(0.4f);
  EXPECT_TRUE(PowerButton(0)->interactable);
}

TEST_F(Powers, TheBackKeyClosesTheOpenPanelsOneByOneBeforeItGoesHome) {
  rt::UiSystem::Install(runtime);
  Start();
  GameManager* gm = GameManager::Instance.get();
  rt::UiSystem* ui = runtime.GetSystem<rt::UiSystem>();
  ASSERT_NE(ui, nullptr);
  rt::Object* shopPanel = lc->Shop_Panel.get();
  rt::Object* settings = gm->Setting_Pannel.get();
  shopPanel->SetActive(true);
  settings->SetActive(true);  // over the shop
  driver.Frame();
  ASSERT_TRUE(ui->Back());
  driver.Frame();
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_TRUE(shopPanel->activeSelf());
  ASSERT_TRUE(ui->Back());
  driver.Frame();
  EXPECT_FALSE(shopPanel->activeSelf());
  driver.RunFor(1);
  EXPECT_EQ(runtime.screenName(), "") << "the back key left the level with a panel open";
  EXPECT_TRUE(lc->currentLevel);
}

TEST_F(Powers, WhileAPanelIsOpenOnlyThatPanelTakesTaps) {
  Start();
  GameManager* gm = GameManager::Instance.get();
  rt::Object* hud = runtime.FindObject("HUD");
  auto within = [](rt::Object* o, rt::Object* panel) {
    for (; o; o = o->parent())
      if (o == panel) return true;
    return false;
  };
  struct Case {
    std::vector<rt::Object*> open;  // in this order; the last is on top
  };
  const Case cases[] = {{{lc->LevelComp.get()}}, {{lc->LevelFail.get()}}, {{lc->LevelError.get()}},
                        {{lc->Shop_Panel.get()}}, {{gm->Setting_Pannel.get()}},
                        {{lc->Shop_Panel.get(), gm->Setting_Pannel.get()}}};
  for (const Case& c : cases) {
    rt::Object* top = c.open.back();
    SCOPED_TRACE(top->name() + (c.open.size() > 1 ? " over the shop" : ""));
    for (rt::Object* p : c.open) p->SetActive(true);
    driver.Frame();
    const int bombs = Count(0);
    for (const char* name : {"Home", "Settings", "Skip", "Bomb_Btn", "Screw_Btn", "Plate_Btn", "Timer_Btn"}) {
      rt::Object* hit = rt::TapOn(runtime, *hud->Find(name));
      EXPECT_TRUE(within(hit, top)) << name << " took the tap";
    }
    if (c.open.size() > 1) {  // the shop's own close button lies under the settings panel now
      rt::Object* hit = rt::TapOn(runtime, *lc->Shop_Panel->Find("Card")->Find("Close"));
      EXPECT_TRUE(within(hit, top));
    }
    driver.Frame();
    EXPECT_EQ(Count(0), bombs);
    EXPECT_EQ(runtime.screenName(), "");  // nobody went home
    for (rt::Object* p : c.open) EXPECT_TRUE(p->activeSelf()) << p->name();
    for (rt::Object* p : c.open) p->SetActive(false);
  }
}

TEST_F(Powers, TheSettingsPanelAndTheShopStopTheLevelWhileOpen) {
  Start();
  GameManager* gm = GameManager::Instance.get();
  struct Case {
    const char* what;
    std::function<void()> open, close;
  };
  const Case cases[] = {
      {"settings", [&] { gm->Settings(true); }, [&] { gm->Settings(false); }},
      {"shop", [&] { ASSERT_TRUE(PowerButton(1)->Click()); }, [&] { gm->Shop_Check(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    const float left = lc->timeRemaining;
    driver.RunFor(2);
    EXPECT_EQ(lc->timeRemaining, left);
    c.close();
    driver.RunFor(1);
    EXPECT_NEAR(lc->timeRemaining, left - 1, 0.05f);
  }
}

TEST_F(Powers, TheWinsCoinsFlyOverTheWinCardWhichShowsWhatWasEarned) {
  // Drawn for real, on a small phone-shaped target.
  rt::RenderSystem* render = DrawnOn(270, 480);
  ASSERT_NE(render, nullptr);
  Start();
  rt::Object* card = lc->LevelComp->Find("Card");
  rt::Object* amount = card->Find("Earned")->Find("Amount");
  EXPECT_EQ(amount->GetComponent<rt::Text>()->text, "+" + std::to_string(LevelController::WinCoins));
  lc->LevelDone(true);
  const rt::Vec2 start = lc->coin_pos->position().xy();
  // Find a coin of the flight over the card, clear of the card's own coin picture.
  const rt::Rect cardPixels = card->GetComponent<rt::RectTransform>()->pixelBounds();
  rt::Object* coin = nullptr;
  rt::Vec2 at;
  for (int f = 0; f < 240 && !coin; ++f) {
    driver.Frame();
    rt::Object* wallet = runtime.FindObject("Wallet");
    for (size_t i = 0; i < wallet->childCount(); ++i) {
      rt::Object* c = wallet->child(i);
      if (!c->activeInHierarchy() || c->lossyScale().x < 0.9f) continue;
      const rt::Vec2 p = render->camera().WorldToPixel(c->position().xy());
      if (rt::Distance(c->position().xy(), start) > 0.9f && cardPixels.Contains(p)) {
        coin = c;
        at = p;
      }
    }
  }
  ASSERT_NE(coin, nullptr);
  // The same frame with and without that coin: the card must not hide it.
  runtime.SetTimeScale(0);
  driver.Frame();
  // Compared over a few pixels around its centre: the coin's light middle is
  // near the card's cream, its rim and star are not.
  const rt::Bitmap withCoin = render->ReadPixels();
  coin->SetActive(false);
  driver.Frame();
  const rt::Bitmap withoutCoin = render->ReadPixels();
  float change = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
      const rt::Color with = withCoin.At(x, y), without = withoutCoin.At(x, y);
      change = std::max(change, std::fabs(with.r - without.r) + std::fabs(with.g - without.g) +
                                    std::fabs(with.b - without.b));
    }
  EXPECT_GT(change, 0.3f) << "the coin is drawn under the card";
}

// Aiming the bomb: the hint, the slider and DROP stand under the board, in
// the power buttons' place (the buttons step aside until the bomb is back),
// and the cooling bomb button darkens in its own round shape.
TEST_F(Powers, TheBombsAimingStripStandsUnderTheBoardInThePowerButtonsPlace) {
  Start();
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  runtime.store().SetInt(SaveKeys::Item(0), 1);
  ASSERT_TRUE(PowerButton(0)->Click());
  driver.Frame();
  rt::Object* aim = &bomb->sd->object();
  ASSERT_TRUE(Shown(aim));
  auto bounds = [](const rt::Object* o) { return o->GetComponent<rt::RectTransform>()->pixelBounds(); };
  const rt::Rect safe = rt::Device::Of(runtime).safeArea();
  const float safeBottom = 1920 - safe.y;  // pixels, y down
  const float boardBottom = safeBottom - runtime.settings().Float("play.view.bottom", 260);
  for (const char* part : {"Hint", "Track", "Drop"}) {
    const rt::Rect r = bounds(aim->Find(part));
    EXPECT_GE(r.y, boardBottom - 0.5f) << part << " reaches over the board";
    EXPECT_LE(r.y + r.h, safeBottom + 0.5f) << part;
  }
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(&PowerButton(i)->object())) << "the strip takes the buttons' place";
  bomb->DropBomb();
  ASSERT_TRUE(driver.RunUntil([&] { return !Shown(lc->Bomb.get()); }, 5));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Shown(&PowerButton(i)->object())) << "back with the bomb";
  rt::Image* overlay = PowerButton(0)->object().child(1)->GetComponent<rt::Image>();
  EXPECT_TRUE(Shown(&overlay->object()));
  EXPECT_FALSE(overlay->sprite.path().empty()) << "a round shade, not a square";
}

TEST_F(Powers, TheShopsLinesFitTheirBoxesAndItsCloseCrossIsAFingerWide) {
  rt::RenderSystem* render = DrawnOn(1080, 1920);
  ASSERT_NE(render, nullptr);
  Start();
  rt::Object* card = lc->Shop_Panel->Find("Card");
  const rt::Rect cross = card->Find("Close")->GetComponent<rt::RectTransform>()->rect();
  EXPECT_GE(std::min(cross.w, cross.h), 144) << "a touch target of 48 dp";
  for (const char* item : {"Item_Bomb", "Item_Screw", "Item_Plate", "Item_Timer"}) {
    SCOPED_TRACE(item);
    rt::Object* line = card->Find(item)->Find("Line");
    const rt::Text* text = line->GetComponent<rt::Text>();
    const float box = line->GetComponent<rt::RectTransform>()->rect().w;
    EXPECT_LE(render->context().MeasureText(text->text, text->StyleAt(1)).x, box - 40) << "clear of the card's border";
  }
  // The offer on show: its line clear of the buy button and of its icon.
  lc->Shop_Panel->SetActive(true);
  card->Find("Item_Plate")->SetActive(true);
  driver.Frame();
  auto bounds = [](const rt::Object* o) { return o->GetComponent<rt::RectTransform>()->pixelBounds(); };
  auto apart = [](const rt::Rect& a, const rt::Rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
  };
  rt::Object* plate = card->Find("Item_Plate");
  const rt::Rect line = bounds(plate->Find("Line"));
  for (const char* other : {"Coin_Btn", "Rewarded_Btn", "Balance"})
    EXPECT_TRUE(apart(line, bounds(card->Find(other)))) << other;
  rt::Object* icon = plate->Find("Disc")->Find("Icon");
  ASSERT_TRUE(icon) << "the icon stands on a disc of its own";
  EXPECT_TRUE(apart(line, bounds(plate->Find("Disc"))));
  EXPECT_TRUE(apart(bounds(plate->Find("Disc")), bounds(card->Find("Balance"))));
}

// Two taps on the win panel's buttons in one frame: the first one's load stands.
struct TwoTaps {
  const char* first;
  const char* second;
  int levelNo;
};
class TwoTapsInOneFrame : public Powers, public ::testing::WithParamInterface<TwoTaps> {};

// Taps its two buttons in one frame, as two fingers would.
class TwoFingers : public rt::ComponentOf<TwoFingers> {
 public:
  rt::Ref<rt::Button> first, second;
  void OnUpdate() override {
    if (first) rt::Click(*first);
    if (second) rt::Click(*second);
    object().SetActive(false);
  }
};

TEST_P(TwoTapsInOneFrame, LoadOneLevel) {
  Start();
  // The gameplay screen as the game has it: registered, loaded by name.
  runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
  GameManager::Instance->LevelNo = 0;
  runtime.LoadScreen("GamePlay");
  driver.RunFor(0.8f);
  lc = runtime.FindComponent<LevelController>();
  lc->LevelDone(true);
  driver.Frame();
  rt::Object* panel = lc->LevelComp.get();
  const int loads = runtime.screenLoads();
  runtime.CreateObject("Fingers")->AddComponent<TwoFingers>([&](TwoFingers& f) {
    f.first = panel->Find(GetParam().first)->GetComponent<rt::Button>();
    f.second = panel->Find(GetParam().second)->GetComponent<rt::Button>();
  });
  driver.Frames(2);
  EXPECT_EQ(GameManager::Instance->LevelNo, GetParam().levelNo);
  EXPECT_EQ(runtime.screenLoads(), loads + 1);
}

INSTANTIATE_TEST_SUITE_P(WinPanel, TwoTapsInOneFrame,
                         ::testing::Values(TwoTaps{"Next", "Next", 1}, TwoTaps{"Retry", "Next", 0},
                                           TwoTaps{"Next", "Retry", 1}),
                         [](const ::testing::TestParamInfo<TwoTaps>& i) {
                           return std::string(i.param.first) + "Then" + i.param.second;
                         });

// The simulated ad network, ready to show a rewarded video.
class PowersWithAds : public Powers {
 protected:
  rt::HeadlessAdPresenter& presenter() {
    return dynamic_cast<rt::HeadlessAdPresenter&>(rt::AdNetworkClient::Get(runtime).presenter());
  }
  void StartWithAds(int coins = 0) {
    Start(coins);
    rt::AdNetworkClient::Get(runtime).SetRaiseAdEventsOnFrameLoop(true);
    AdsManager* m = runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([](AdsManager& a) {
      a.Ad_Ids.Rewarded_Ad = "prod/rewarded";
      a.Ad_Ids.Interstitial_Rewarded_Ad = "prod/rewarded-interstitial";
      a.Ad_Ids.AppOpen_Ad = "prod/app-open";
    });
    ASSERT_TRUE(driver.RunUntil([&] { return m->rewardBasedVideo && m->rewardedInterstitialHighECPMLoaded; }, 20));
    driver.Frames(2);
  }
  // Plays the video that was asked for, to its end or not.
  void Watch(bool toEnd) {
    driver.Frame();
    ASSERT_TRUE(presenter().showing());
    if (toEnd) presenter().WatchToEnd();
    else {
      ASSERT_TRUE(driver.RunUntil([&] { return presenter().closeButtonShown(); }, 30));
      presenter().CloseEarly();
    }
    ASSERT_TRUE(driver.RunUntil([&] { return !presenter().showing(); }, 5));
    driver.Frames(3);
  }
};

TEST_F(PowersWithAds, EachWatchedVideoInTheShopGivesOneUse) {
  StartWithAds();
  ASSERT_TRUE(PowerButton(1)->Click());  // Screw: none left, the shop opens
  driver.Frame();
  ShopButton("Rewarded_Btn")->Click();
  Watch(false);  // closed before the reward: nothing, the panel stays
  EXPECT_EQ(Count(1), 0);
  EXPECT_TRUE(Shown(lc->Shop_Panel.get()));
  ASSERT_TRUE(driver.RunUntil([&] { return AdsManager::Instance->IsRewardAdReady(); }, 20));
  ShopButton("Rewarded_Btn")->Click();
  Watch(true);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(Label(1), "1");
  EXPECT_FALSE(Shown(lc->Shop_Panel.get()));
}

TEST_F(PowersWithAds, ARewardHoleOffersAVideoOnlyWhenUncoveredAndTheRewardFreesIt) {
  StartWithAds();
  Screw* hole = Hole(2);
  hole->isClickable = false;  // under a plate's body
  log.Clear();
  hole->Tap();
  driver.Frame();
  EXPECT_EQ(log.Count("Reward Place"), 0u);
  EXPECT_FALSE(presenter().showing());
  hole->isClickable = true;
  hole->Tap();
  EXPECT_EQ(log.Count("Reward Place"), 1u);
  EXPECT_EQ(hole->LookType, Lock::Reward);
  Watch(true);
  EXPECT_EQ(hole->LookType, Lock::Unlock);
  EXPECT_FALSE(Shown(hole->Reward_Icon.get()));
  EXPECT_TRUE(hole->IsScrew());  // it started with a screw
}

}  // namespace
