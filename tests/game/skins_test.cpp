// Skins and screen fitting: the skin tiles and their saved flags, the spin
// wheels, the background applier, the canvas rules and the safe area, and
// saved skin indices that a level, its screws and the backgrounds can trust.
#include <gtest/gtest.h>
#include <unistd.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>

#include "game/ads/AdsManager.h"
#include "game/economy/BGBranchSpin.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/Spin.h"
#include "game/economy/UnlockItem.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/Screw.h"
#include "game/ui/CanvasAdjust.h"
#include "game/ui/CoverFit.h"
#include "game/screens/CurrentMenu.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MainMenu.h"
#include "game/ui/NotchPreview.h"
#include "game/ui/SafeArea.h"
#include "game/ui/SafeCamera.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "game/ui/SetBG.h"
#include "game/state/SkinCatalog.h"
#include "game/ui/UiKit.h"
#include "platform/core/headless_driver.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/services/ad_network_client.h"
#include "platform/services/headless_ad_presenter.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

// The fixed seed makes two runs with the same input play alike, so timings and highlight orders
// can be checked. The caller names a data folder when two runs must share one save, as SkinSaves
// does.
rt::RuntimeConfig Config(const std::string& dataDir = "") {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  c.dataDir = dataDir;
  c.seed = 11;
  return c;
}

// Clears process-wide state that an earlier test in the same binary may have left. Game inherits
// from it instead of holding it as a member, because a base is built before any member, so the
// statics are reset before the new runtime exists.
struct FreshRun {
  FreshRun() {
    rt::Log::SetConsole(false);
    GameManager::Instance = nullptr;
    AdsManager::ResetRunState();
  }
};

// A run of the game with every screen; the skins panel of the main menu.
class Game : private FreshRun {
 public:
  // The driver takes the runtime by reference and so must be declared after it. The interface,
  // physics and level builder are installed before the screens are registered, so they are in
  // place when a test first loads a screen.
  explicit Game(const std::string& dataDir = "") : runtime(Config(dataDir)), driver(runtime) {
    rt::UiSystem::Install(runtime);
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    RegisterScreens(runtime);
  }
  // The body runs before the members are destroyed, so the static pointer is already null by the
  // time the runtime goes away, and the next test can't pick up a manager from a dead run.
  ~Game() { GameManager::Instance = nullptr; }

  // Opens the main menu on the skins panel, on skin page `page`.
  void OpenSkins(int page = 1) {
    // Each call loads the menu afresh, so tile and wheel pointers taken before it must be looked
    // up again afterwards. The tests reload this way to see what the save alone brings back.
    runtime.LoadScreen("MainMenu");
    MainMenu* menu = nullptr;
    // The lambda looks the menu up again on each poll and keeps the pointer for the lines below. A
    // failed ASSERT here returns from this helper alone; the calling test runs on.
    ASSERT_TRUE(driver.RunUntil([&] { return (menu = runtime.FindComponent<MainMenu>()) && menu->started(); }, 2));
    menu->OnPanel(1);
    driver.Frame();
    // Page 1 is already in view when the panel opens, so only a later page needs a switch. The
    // tests use page 1 for backgrounds, 2 for boards and 3 for screws. The 30 frames after it give
    // the page bar time to arrive.
    if (page > 1) runtime.FindComponent<CurrentMenu>()->OnPenal(page);
    driver.Frames(30);
  }
  BGBranchSpin* Panel() { return runtime.FindComponent<BGBranchSpin>(true); }
  // Tile ids count from 1 and the list from 0, so id 3 is entry 2. The saved index of a chosen
  // skin also counts from 0. An id outside the list makes at() throw instead of reading past the
  // end.
  UnlockItem* Tile(Spin_Item kind, int id) { return Panel()->Items(kind).at(static_cast<size_t>(id - 1)).get(); }
  Spin* Wheel(Spin_Item kind) {
    // The search has to reach wheels on pages that are not in view as well:
    // AWheelOffItsPageTakesNothingAndStaysFree asks for the board wheel while page 1 is open. The
    // result is null if no wheel has the kind.
    for (Spin* s : runtime.FindComponents<Spin>(true))
      if (s->spin_Item == kind) return s;
    return nullptr;
  }
  int Key(const std::string& key) { return runtime.store().GetInt(key); }
  void Set(const std::string& key, int v) { runtime.store().SetInt(key, v); }
  void Own(Spin_Item kind, int id) { Set(SaveKeys::SkinOwned(SkinCatalog::KindText(kind), id), 1); }
  static bool Shown(const rt::Ref<rt::Object>& o) { return o && o->activeInHierarchy(); }
  int Coins() { return CoinHandler::Instance->Check_Coins(); }
  // Tiles highlighted by the wheel now: glowing with their lock lifted.
  int Lit(const std::vector<rt::Ref<UnlockItem>>& list) {
    // Returns the position in the given list, not the tile's id, and -1 when nothing is
    // highlighted. A tile that glows with its lock still on does not count, which is how a lone
    // last tile is won.
    for (size_t i = 0; i < list.size(); ++i)
      if (Shown(list[i]->Glow) && !Shown(list[i]->Lock)) return static_cast<int>(i);
    return -1;
  }
  // Runs one spin to its end, returning the tiles highlighted in order.
  std::vector<int> SpinOnce(Spin* wheel) {
    // Taken before the click and kept as a copy, because the won tile drops out of the wheel's own
    // list. Position 0 in the result therefore still means the prize.
    const std::vector<rt::Ref<UnlockItem>> list = wheel->List();
    std::vector<int> seen;
    wheel->spinButton->Click();
    EXPECT_TRUE(wheel->alreadyRun);
    driver.RunUntil(
        [&] {
          const int lit = Lit(list);
          // A highlight lasts many polls, so a position is noted only when it differs from the
          // last one noted. The same tile lit twice running would thus merge into one entry and
          // shorten the result.
          if (lit >= 0 && (seen.empty() || seen.back() != lit)) seen.push_back(lit);
          return !wheel->alreadyRun;
        },
        10);
    return seen;
  }

  // Members are built in this order and destroyed in reverse: the log capture starts before the
  // runtime and outlives it, and the driver goes before the runtime it refers to.
  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own runtime. Game is
// kept apart from the fixture so that SkinSaves can build two runs in a single test.
class Skins : public ::testing::Test, public Game {};

const Spin_Item kAllKinds[] = {Spin_Item::BG, Spin_Item::Board, Spin_Item::Screw};

TEST_F(Skins, TheFirstOpeningGivesAndSelectsEachKindsFreeSkinWithoutATag) {
  OpenSkins();
  for (Spin_Item kind : kAllKinds) {
    const std::string k = SkinCatalog::KindText(kind);
    SCOPED_TRACE(k);
    EXPECT_EQ(Key(SaveKeys::SkinFirst(k)), 1);
    EXPECT_EQ(Key(SaveKeys::SkinOwned(k, 1)), 1);
    EXPECT_EQ(Key(SaveKeys::SkinSelect(k, 1)), 1);
    // The flag reads the other way round from its name: 1 means the tag is done with. The free
    // skin gets 1 at once, while a won skin gets it when its tile is tapped.
    EXPECT_EQ(Key(SaveKeys::SkinIsNew(k, 1)), 1);
    // HasKey tells a written 0 apart from no entry at all; the index of the first skin is 0.
    EXPECT_TRUE(runtime.store().HasKey(k));
    EXPECT_EQ(Key(k), 0);
    UnlockItem* free = Tile(kind, 1);
    EXPECT_TRUE(Shown(free->Selected));
    EXPECT_FALSE(Shown(free->NewTag));
    EXPECT_FALSE(Shown(free->Lock));
    for (int id = 2; id <= SkinCatalog::Count(kind); ++id) {
      EXPECT_TRUE(Shown(Tile(kind, id)->Lock)) << id;
      EXPECT_FALSE(Shown(Tile(kind, id)->Selected)) << id;
    }
  }
  EXPECT_EQ(log.Count("unlock First"), 3u);
  driver.Frame();
  // Tapping a locked tile does nothing.
  ASSERT_TRUE(Tile(Spin_Item::Board, 2)->Btn->Click());
  // Click returned true, so the tap did reach the button; the unchanged flags show that the tile
  // itself turned it down.
  EXPECT_EQ(Key(SaveKeys::SkinSelect(SaveKeys::Board, 2)), 0);
  EXPECT_EQ(Key(SaveKeys::SkinSelect(SaveKeys::Board, 1)), 1);
}

TEST_F(Skins, AWonSkinTakesTheSelectionAndItsIndexWhenTapped) {
  OpenSkins();
  for (Spin_Item kind : kAllKinds) {
    const std::string k = SkinCatalog::KindText(kind);
    SCOPED_TRACE(k);
    UnlockItem* third = Tile(kind, 3);
    // Winning and choosing are separate steps. PurchaseIt sets the owned flag, lifts the lock and
    // shows the tag, but leaves the saved index at 0; the tap below moves the selection.
    third->PurchaseIt();
    EXPECT_EQ(Key(SaveKeys::SkinOwned(k, 3)), 1);
    EXPECT_TRUE(Shown(third->NewTag));
    EXPECT_FALSE(Shown(third->Lock));
    EXPECT_FALSE(Shown(third->Selected));
    EXPECT_EQ(Key(k), 0);
    ASSERT_TRUE(third->Btn->Click());
    EXPECT_EQ(Key(SaveKeys::SkinIsNew(k, 3)), 1);
    // The selection is stored twice, as one flag per tile and as one index per kind, and both must
    // move together. Tapping id 3 clears the flag of id 1, sets its own and writes index 2.
    EXPECT_EQ(Key(SaveKeys::SkinSelect(k, 1)), 0);
    EXPECT_EQ(Key(SaveKeys::SkinSelect(k, 3)), 1);
    EXPECT_EQ(Key(k), 2);
    EXPECT_FALSE(Shown(third->NewTag));
    EXPECT_TRUE(Shown(third->Selected));
    EXPECT_FALSE(Shown(Tile(kind, 1)->Selected));
  }
  // The chosen background is on the menu at once.
  const rt::Image* backdrop = SetBG::Instance->Bg.at(0).get();
  // The loop tapped background id 3, whose saved index and picture number are 2.
  EXPECT_EQ(backdrop->sprite.path(), SkinCatalog::Picture(Spin_Item::BG, 2));
}

TEST_F(Skins, AWonSkinKeepsItsNewTagOverMenuLoadsUntilItIsTapped) {
  OpenSkins();
  Tile(Spin_Item::Screw, 4)->PurchaseIt();
  // The first reload shows that the tag comes back from the save; the second shows that being
  // displayed once does not use it up.
  for (int load = 0; load < 2; ++load) {
    OpenSkins(3);
    EXPECT_TRUE(Shown(Tile(Spin_Item::Screw, 4)->NewTag)) << "load " << load;
    EXPECT_FALSE(Shown(Tile(Spin_Item::Screw, 2)->NewTag)) << "a locked tile has no tag";
  }
  ASSERT_TRUE(Tile(Spin_Item::Screw, 4)->Btn->Click());
  OpenSkins(3);
  EXPECT_FALSE(Shown(Tile(Spin_Item::Screw, 4)->NewTag));
  EXPECT_TRUE(Shown(Tile(Spin_Item::Screw, 4)->Selected));
  EXPECT_FALSE(Shown(Tile(Spin_Item::Screw, 1)->Selected));
}

TEST_F(Skins, TheWheelListsNeverHoldAKindsFirstTile) {
  // A damaged save: the free skin was given but is not owned.
  for (Spin_Item kind : kAllKinds) Set(SaveKeys::SkinFirst(SkinCatalog::KindText(kind)), 1);
  // With board 3 owned, the expected board list runs 2, 4, 5 and so on, while the other two kinds
  // list everything from 2 up. Tile 1 is locked in this save and must still be left out, or a
  // wheel could sell the free skin.
  Own(Spin_Item::Board, 3);
  OpenSkins();
  for (Spin_Item kind : kAllKinds) {
    SCOPED_TRACE(SkinCatalog::KindText(kind));
    EXPECT_TRUE(Shown(Tile(kind, 1)->Lock));
    std::vector<int> ids;
    for (const rt::Ref<UnlockItem>& t : Panel()->Locked(kind)) ids.push_back(t->itemId);
    std::vector<int> expected;
    for (int id = 2; id <= SkinCatalog::Count(kind); ++id)
      if (!(kind == Spin_Item::Board && id == 3)) expected.push_back(id);
    EXPECT_EQ(ids, expected);
  }
}

TEST_F(Skins, TwelveHighlightsNeverRepeatATileNorStartOnThePrizeWhichIsTheFirstLockedTile) {
  Set(SaveKeys::CoinCounter, 5000);
  OpenSkins(2);
  Spin* wheel = Wheel(Spin_Item::Board);
  ASSERT_TRUE(wheel->isActiveAndEnabled());
  EXPECT_EQ(wheel->Spin_Tag->text, std::to_string(wheel->Spin_price));
  ASSERT_GT(wheel->Spin_price, 0);
  rt::Device& device = rt::Device::Of(runtime);
  // Each round wins one board, so the count of locked tiles falls by one per spin. The loop stops
  // at two because a single locked tile is won without the highlight show, which has its own test.
  // The starting balance has to pay for all these rounds.
  for (int locked = SkinCatalog::Count(Spin_Item::Board) - 1; locked >= 2; --locked) {
    SCOPED_TRACE(std::to_string(locked) + " locked");
    const std::vector<rt::Ref<UnlockItem>> list = wheel->List();
    ASSERT_EQ(static_cast<int>(list.size()), locked);
    // Read before the spin: afterwards this tile is owned and the wheel's list begins with the
    // next one.
    const int firstLocked = list.front()->itemId;
    const int coins = Coins(), pulses = device.hapticPulses();
    const double start = runtime.clock().time;
    const std::vector<int> seen = SpinOnce(wheel);
    // This count also guards against repeats, since SpinOnce merges the same tile lit twice
    // running and would then return fewer than twelve entries.
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_NE(seen.front(), 0) << "the first highlight is never on the prize";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
    EXPECT_EQ(device.hapticPulses() - pulses, 12);
    // The whole run from click to release takes about 4.1 seconds of game clock. Tests that look
    // at a wheel in mid-spin rely on this, stopping after about one second.
    EXPECT_NEAR(runtime.clock().time - start, 4.1, 0.05);
    EXPECT_EQ(Coins(), coins - wheel->Spin_price);
    EXPECT_EQ(Key(SaveKeys::SkinOwned(SaveKeys::Board, firstLocked)), 1);
    EXPECT_TRUE(Shown(list.front()->NewTag));
    for (const rt::Ref<UnlockItem>& t : list) EXPECT_FALSE(Shown(t->Glow));
    // The show lifts a tile's lock while it is highlighted, so the losing tiles must have theirs
    // back at the end. Entry 0 is the prize and is skipped.
    for (size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(Shown(list[i]->Lock));
    // Even the last round, which starts with two locked tiles, leaves one to win, so the button
    // stays usable.
    EXPECT_TRUE(wheel->spinButton->interactable);
  }
}

TEST_F(Skins, TheSettingTurnsTheWheelsHapticPulsesOff) {
  runtime.settings().Set("device.haptics.enabled", false);
  Set(SaveKeys::CoinCounter, 1000);
  OpenSkins();
  EXPECT_EQ(SpinOnce(Wheel(Spin_Item::BG)).size(), 12u);
  EXPECT_EQ(rt::Device::Of(runtime).hapticPulses(), 0);
}

TEST_F(Skins, ThePlayersSwitchSilencesTheWheelsPulsesAtOnce) {
  Set(SaveKeys::CoinCounter, 2000);
  // The saved switch is inverted: 1 silences the pulses and 0 allows them. The second spin runs on
  // the same open menu, which shows that the wheel reads the switch again and does not keep the
  // value from loading. The balance must cover both spins.
  Set(SaveKeys::Haptics, 1);
  OpenSkins();
  rt::Device& device = rt::Device::Of(runtime);
  EXPECT_EQ(SpinOnce(Wheel(Spin_Item::BG)).size(), 12u);
  EXPECT_EQ(device.hapticPulses(), 0);
  Set(SaveKeys::Haptics, 0);
  EXPECT_EQ(SpinOnce(Wheel(Spin_Item::BG)).size(), 12u);
  EXPECT_EQ(device.hapticPulses(), 12);
}

TEST_F(Skins, OneLockedTileIsWonWithoutAShowAndAnEmptyWheelTakesNothing) {
  // The loop stops short of the last id, so with tile 1 given free exactly one screw stays locked.
  for (int id = 2; id < SkinCatalog::Count(Spin_Item::Screw); ++id) Own(Spin_Item::Screw, id);
  OpenSkins(3);
  Spin* wheel = Wheel(Spin_Item::Screw);
  Set(SaveKeys::CoinCounter, wheel->Spin_price);  // exactly the price
  UnlockItem* last = Tile(Spin_Item::Screw, SkinCatalog::Count(Spin_Item::Screw));
  ASSERT_EQ(wheel->List().size(), 1u);
  const double start = runtime.clock().time;
  double glowFrom = -1, glowTo = -1;
  wheel->spinButton->Click();
  driver.RunUntil(
      [&] {
        // These two lines note the first moment the glow appears and the first moment it is gone
        // again, measured from the click. Both stay at -1 if it never happens, which fails the
        // checks below.
        if (Shown(last->Glow) && glowFrom < 0) glowFrom = runtime.clock().time - start;
        if (!Shown(last->Glow) && glowFrom >= 0 && glowTo < 0) glowTo = runtime.clock().time - start;
        // Checked on each poll: the lone tile may glow, but not with its lock lifted, which is
        // what a highlight of the full show looks like.
        EXPECT_FALSE(Shown(last->Glow) && !Shown(last->Lock)) << "no highlight show";
        return !wheel->alreadyRun;
      },
      5);
  EXPECT_NEAR(glowFrom, 0.3, 0.03);
  EXPECT_NEAR(glowTo, 0.5, 0.03);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(last->CheckItem_Purchase());
  EXPECT_EQ(rt::Device::Of(runtime).hapticPulses(), 0);
  EXPECT_FALSE(wheel->spinButton->interactable) << "nothing left to win";

  // Shown again, the empty wheel's button stays off, and a click costs nothing.
  Set(SaveKeys::CoinCounter, 1000);
  OpenSkins(3);
  wheel = Wheel(Spin_Item::Screw);
  EXPECT_FALSE(wheel->spinButton->interactable);
  // Called directly, because the button is off and would hide whether the wheel itself refuses an
  // empty list.
  wheel->Spin_Click();
  driver.Frames(40);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_FALSE(wheel->alreadyRun);
}

TEST_F(Skins, ShortOfCoinsOrMidSpinAClickDoesNothing) {
  OpenSkins();
  Spin* wheel = Wheel(Spin_Item::BG);
  // One coin short of the price, the closest balance that must still be refused.
  Set(SaveKeys::CoinCounter, wheel->Spin_price - 1);
  wheel->spinButton->Click();
  EXPECT_FALSE(wheel->alreadyRun);
  EXPECT_EQ(Coins(), wheel->Spin_price - 1);
  // Three prices make the result unambiguous: the first click leaves two, and a second one that
  // counted would leave one. The second call goes straight to the wheel, so it tests the wheel's
  // own guard and not the button's.
  Set(SaveKeys::CoinCounter, 3 * wheel->Spin_price);
  wheel->spinButton->Click();
  driver.Frames(30);
  wheel->Spin_Click();
  EXPECT_EQ(Coins(), 2 * wheel->Spin_price);
}

// A wheel whose page is not the one on show (its button still in sight while
// the page bar moves, or tapped through --spin) takes nothing and stays free.
TEST_F(Skins, AWheelOffItsPageTakesNothingAndStaysFree) {
  Set(SaveKeys::CoinCounter, 1000);
  OpenSkins();
  Spin* wheel = Wheel(Spin_Item::Board);
  ASSERT_FALSE(wheel->isActiveAndEnabled());
  // Both routes are tried, the button and the direct call. Had either one marked the wheel as
  // running, it would be stuck, since the spin further down could not start.
  wheel->spinButton->Click();
  wheel->Spin_Click();
  driver.Frames(10);
  EXPECT_EQ(Coins(), 1000);
  EXPECT_FALSE(wheel->alreadyRun);
  runtime.FindComponent<CurrentMenu>()->OnPenal(2);
  driver.Frames(30);
  ASSERT_TRUE(wheel->isActiveAndEnabled());
  EXPECT_EQ(SpinOnce(wheel).size(), 12u) << "the wheel spins once its page is on show";
  EXPECT_EQ(Coins(), 1000 - wheel->Spin_price);
}

// The prize is settled when the wheel starts, but its tile is not the
// player's to choose until the show has ended.
TEST_F(Skins, NoTileOfASpinningWheelCanBeChosenBeforeTheShowEnds) {
  Set(SaveKeys::CoinCounter, 1000);
  OpenSkins();
  Spin* wheel = Wheel(Spin_Item::BG);
  const std::vector<rt::Ref<UnlockItem>> list = wheel->List();
  const std::string kind = SkinCatalog::KindText(Spin_Item::BG);
  ASSERT_TRUE(wheel->spinButton->Click());
  driver.RunFor(1.0f);
  ASSERT_TRUE(wheel->alreadyRun);
  // The list includes the prize at its front, so this covers the tile already settled as won as
  // well as the losing ones. SelectItem is called directly, past any button state.
  for (const rt::Ref<UnlockItem>& t : list) {
    t->SelectItem();
    EXPECT_EQ(Key(SaveKeys::SkinSelect(kind, t->itemId)), 0) << "tile " << t->itemId;
  }
  EXPECT_EQ(Key(SaveKeys::SkinSelect(kind, 1)), 1) << "the chosen skin stays chosen";
  ASSERT_TRUE(driver.RunUntil([&] { return !wheel->alreadyRun; }, 10));
  list.front()->SelectItem();
  EXPECT_EQ(Key(SaveKeys::SkinSelect(kind, list.front()->itemId)), 1) << "won, it can be chosen";
}

// Near the top of the range the price still comes off exactly.
TEST_F(Skins, ABalanceNearTheTopLosesExactlyThePrice) {
  OpenSkins();
  Spin* wheel = Wheel(Spin_Item::BG);
  // A float near this value steps by 128, so 2147483640 would round to 2147483648, which no longer
  // fits an int. The exact result therefore holds only if the price is taken off in whole numbers.
  const int start = INT_MAX - 7;
  Set(SaveKeys::CoinCounter, start);
  // The balance is kept under two keys, and both must end lower by one price.
  Set(SaveKeys::Coins, start);
  SpinOnce(wheel);
  driver.RunFor(2);
  EXPECT_EQ(Coins(), start - wheel->Spin_price);
  EXPECT_EQ(Key(SaveKeys::Coins), start - wheel->Spin_price);
}

TEST_F(Skins, ASpinCutShortBySwipingAwayStillGivesItsPrize) {
  Set(SaveKeys::CoinCounter, 1000);
  OpenSkins();
  Spin* wheel = Wheel(Spin_Item::BG);
  const std::vector<rt::Ref<UnlockItem>> list = wheel->List();
  wheel->spinButton->Click();
  driver.RunFor(1.1f);
  ASSERT_TRUE(wheel->alreadyRun);
  runtime.FindComponent<CurrentMenu>()->OnPenal(2);
  // No frame runs between the page change and these checks, so the cut-short spin has to finish
  // inside the OnPenal call: prize given, glows off, locks back and the wheel free. Work left for
  // a later frame would fail here.
  EXPECT_FALSE(wheel->isActiveAndEnabled());
  EXPECT_FALSE(wheel->alreadyRun);
  EXPECT_TRUE(list.front()->CheckItem_Purchase());
  for (const rt::Ref<UnlockItem>& t : list) EXPECT_FALSE(Shown(t->Glow));
  for (size_t i = 1; i < list.size(); ++i) EXPECT_TRUE(Shown(list[i]->Lock));
  EXPECT_EQ(Coins(), 1000 - wheel->Spin_price);
}

TEST_F(Skins, ThePanelsRewardVideoPaysTwoHundredCoinsFlyingFromItsButton) {
  rt::AddServiceClients(runtime);
  // Ad events arrive while frames are driven, so the RunUntil calls below are what let loading,
  // showing and closing move on.
  rt::AdNetworkClient::Get(runtime).SetRaiseAdEventsOnFrameLoop(true);
  AdsManager* ads = runtime.CreateObject("AdsManager")->AddComponent<AdsManager>([](AdsManager& a) {
    a.Ad_Ids.Rewarded_Ad = "prod/rewarded";
    a.Ad_Ids.Interstitial_Rewarded_Ad = "prod/rewarded-interstitial";
  });
  Set(SaveKeys::CoinCounter, 10);
  OpenSkins();
  // Waits for both kinds of rewarded ad to load, so the click below finds one ready to show.
  ASSERT_TRUE(driver.RunUntil([&] { return ads->rewardBasedVideo && ads->rewardedInterstitialHighECPMLoaded; }, 20));
  rt::Object* button = runtime.FindObject("RewardCoins");
  ASSERT_NE(button, nullptr);
  // A cast to a reference throws if the presenter is of another type, so the test stops here and
  // does not go on with a null pointer.
  auto& presenter = dynamic_cast<rt::HeadlessAdPresenter&>(rt::AdNetworkClient::Get(runtime).presenter());
  button->GetComponent<rt::Button>()->Click();
  driver.Frame();
  ASSERT_TRUE(presenter.showing());
  presenter.WatchToEnd();
  ASSERT_TRUE(driver.RunUntil([&] { return !presenter.showing(); }, 5));
  driver.Frames(3);
  // The starting 10 coins plus the reward of 200.
  EXPECT_EQ(Key(SaveKeys::CoinCounter), 210);
  // The coins set off from the pressed button.
  const rt::Vec2 from = button->position().xy();
  // std::to_string prints six decimals, and the game's log line has to match that text exactly, so
  // a change to either format breaks this check.
  EXPECT_EQ(log.Count("Def  (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ")"), 1u);
  EXPECT_TRUE(driver.RunUntil([&] { return CoinHandler::Instance->poolSize() == 11; }, 5)) << "every coin flew home";
}

// --- saved indices a damaged save or an older build could leave

TEST_F(Skins, OutOfRangeSkinIndicesFallBackToSkinZeroInPlay) {
  Set(SaveKeys::Screw, 17);
  Set(SaveKeys::BG, 99);
  SharedObjects::EnsureGameManager(runtime);
  GameManager::Instance->Mode = LevelType::Strips;
  GameManager::Instance->LevelNo = 0;
  // Lets the manager start now, so that its write of the board index comes before the bad value
  // set next and can't replace it.
  driver.Frame();
  Set(SaveKeys::Board, -2);  // after the manager's start, which writes the board
  runtime.LoadScreen("GamePlay");
  LevelController* lc = nullptr;
  ASSERT_TRUE(driver.RunUntil([&] { return (lc = runtime.FindComponent<LevelController>()) && lc->started(); }, 2));
  // Long enough for plates to start falling if a bad screw index had left the holes without
  // screws; the checks on the screws, plates and finished flag below depend on this time having
  // passed.
  driver.RunFor(1.5f);
  Level* level = lc->currentLevel.get();
  ASSERT_NE(level, nullptr);
  int screws = 0;
  for (const rt::Ref<Screw>& s : level->_Screws) {
    ASSERT_TRUE(s->Screws) << "every hole has its screw look";
    if (s->IsScrew()) ++screws;
  }
  EXPECT_GT(screws, 0);
  EXPECT_FALSE(lc->isLevelFinalize) << "the plates stay pinned; the level does not win by itself";
  EXPECT_GT(level->CheckPlates(), 0);
  EXPECT_EQ(level->Board_sp->sprite.path(), SkinCatalog::Picture(Spin_Item::Board, 0));
  EXPECT_EQ(lc->Bg->sprite.path(), SkinCatalog::Picture(Spin_Item::BG, 0));
  EXPECT_EQ(log.Count("Saved skin index Screw = 17"), 1u) << "one line for the level, not one per hole";
  EXPECT_EQ(log.Count("Saved skin index Board = -2"), 1u);
  // At least one, not exactly one: unlike the screw and board lines, the number of times play
  // reports the background is left open.
  EXPECT_GE(log.Count("Saved skin index BG = 99"), 1u);

  // The menu's background too.
  log.Clear();
  OpenSkins();
  // The order inside the load matters here. The menu background reads 99 and reports it once, then
  // the skins panel hands out the free tile, which writes index 0; after that there is nothing
  // left to report.
  EXPECT_EQ(log.Count("Saved skin index BG = 99"), 1u) << "the menu's background, before the free tile fixes the index";
  EXPECT_EQ(Key(SaveKeys::BG), 0);
  EXPECT_EQ(SetBG::Instance->Bg.at(0)->sprite.path(), SkinCatalog::Picture(Spin_Item::BG, 0));
}

TEST(SkinSaves, AChosenBoardSurvivesARestartAndShowsInPlay) {
  rt::Log::SetConsole(false);
  // The process id in the name keeps test runs going on at the same time out of each other's save.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("screwfall_skins_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // Each run sits in its own block, so the first is completely gone before the second starts and
    // the folder on disk is the one thing that carries the choice over.
    Game run(dir.string());
    run.OpenSkins(2);
    EXPECT_EQ(run.Key(SaveKeys::Board), 0) << "nobody chose: the default board";
    run.Tile(Spin_Item::Board, 4)->PurchaseIt();
    ASSERT_TRUE(run.Tile(Spin_Item::Board, 4)->Btn->Click());
    EXPECT_EQ(run.Key(SaveKeys::Board), 3);
  }
  {
    Game run(dir.string());
    SharedObjects::EnsureGameManager(run.runtime);
    GameManager::Instance->Mode = LevelType::Strips;
    GameManager::Instance->LevelNo = 0;
    run.runtime.LoadScreen("GamePlay");
    LevelController* lc = nullptr;
    ASSERT_TRUE(run.driver.RunUntil([&] { return (lc = run.runtime.FindComponent<LevelController>()) && lc->currentLevel; }, 2));
    // The manager writes the board index when it starts, so this also shows that its write keeps a
    // choice already saved: id 4, index 3.
    EXPECT_EQ(run.Key(SaveKeys::Board), 3);
    EXPECT_EQ(lc->currentLevel->Board_sp->sprite.path(), SkinCatalog::Picture(Spin_Item::Board, 3));
  }
  std::filesystem::remove_all(dir);
}

// --- screen fitting

TEST(CanvasAdjustRules, PickTheMatchFactorByTheScreensSize) {
  struct Case {
    bool ios, other;
    float w, h;
    float match;
  };
  CanvasAdjust a;
  // Three different values, so the returned number tells which rule was taken.
  a.Min = 0.1f, a.Max = 0.9f, a.Other_val = 0.5f;
  // The sizes sit on either side of each limit. With ios off, 600x800 gives Min and 600x801 gives
  // Max. With it on, both sides must pass their limit: 1501x2000 and 1500x2001 give Min, 1501x2001
  // gives Max. Other_val is expected just once, at 600x800 with both flags on.
  const Case cases[] = {
      {false, false, 600, 800, 0.1f},  {false, true, 600, 800, 0.1f},   {false, false, 600, 801, 0.9f},
      {false, false, 2001, 1501, 0.9f}, {true, true, 600, 800, 0.5f},   {true, true, 600, 801, 0.1f},
      {true, false, 600, 800, 0.1f},   {true, true, 1500, 2000, 0.1f},  {true, true, 1501, 2000, 0.1f},
      {true, true, 1500, 2001, 0.1f},  {true, true, 1501, 2001, 0.9f},  {true, false, 1501, 2001, 0.9f},
      {true, true, 2001, 1501, 0.1f},  {true, false, 1080, 2340, 0.1f},
  };
  for (const Case& c : cases) {
    a.IOs = c.ios, a.Other = c.other;
    EXPECT_FLOAT_EQ(a.Choose(c.w, c.h), c.match) << c.ios << c.other << " " << c.w << "x" << c.h;
  }
}

// The shipped rules fit every phone shape from a 4:3 tablet to a tall
// notched phone: the 1080 x 1920 layout keeps its width on phones and its
// height on tablets, so nothing is cut off at the sides or the ends.
TEST_F(Skins, EveryScreenFitsItsCanvasAndKeepsItsButtonsInTheSafeArea) {
  struct Case {
    rt::Vec2 screen;
    float top, bottom;
    float match;
  };
  // Match 0 scales the canvas by width and 1 by height. The choice goes by pixel size and not by
  // shape alone: 1536x2048 and 768x1024 are both 4:3, yet expect 1 and 0.
  const Case cases[] = {{{1080, 1920}, 0, 0, 0}, {{1080, 1920}, 0.055f, 0.03f, 0}, {{1536, 2048}, 0.04f, 0.02f, 1},
                        {{1080, 2340}, 0.05f, 0.03f, 0}, {{1440, 3120}, 0.045f, 0.02f, 0}, {{720, 800}, 0, 0, 1},
                        {{768, 1024}, 0.03f, 0.02f, 0}};
  rt::Device& device = rt::Device::Of(runtime);
  for (const char* screen : {"MainMenu", "GamePlay"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(screen) + " " + std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
      // Screen size and insets are set before the load, so the screen is built for this case and
      // not for the previous one.
      device.SetScreenSize(c.screen);
      runtime.settings().Set("device.safeArea.top", c.top);
      runtime.settings().Set("device.safeArea.bottom", c.bottom);
      SharedObjects::EnsureGameManager(runtime);
      runtime.LoadScreen(screen);
      driver.Frames(3);
      const rt::Rect safe = device.safeArea();
      EXPECT_NEAR(safe.h, c.screen.y * (1 - c.top - c.bottom), 0.5f);
      for (CanvasAdjust* a : runtime.FindComponents<CanvasAdjust>())
        EXPECT_EQ(a->canv->matchWidthOrHeight, c.match);
      // The safe area is measured from the bottom of the screen and button bounds from the top, so
      // its edges are flipped. For 1080x1920 with insets 0.055 and 0.03 it starts at 57.6 and is
      // 1756.8 high, giving a top edge at 105.6 and a bottom edge at 1862.4.
      const float safeTop = c.screen.y - (safe.y + safe.h), safeBottom = c.screen.y - safe.y;  // pixels, y down
      for (SafeArea* area : runtime.FindComponents<SafeArea>()) {
        EXPECT_NEAR(area->minAnchor.y, c.bottom, 1e-5f);
        EXPECT_NEAR(area->maxAnchor.y, 1 - c.top, 1e-5f);
        EXPECT_EQ(area->minAnchor.x, 0);
        EXPECT_EQ(area->maxAnchor.x, 1);
      }
      // Every shown button lies inside the safe area and on the screen; on
      // the menu, the skins panel's too (its first page, the one in view).
      for (int pass = 0; pass < (std::string(screen) == "MainMenu" ? 2 : 1); ++pass) {
        if (pass == 1) {
          runtime.FindComponent<MainMenu>()->OnPanel(1);
          driver.Frames(3);
        }
        // The board and screw pages wait outside the view, so their buttons would fail the bounds
        // checks and are skipped. Both pointers may be null on a screen without these pages, hence
        // the tests before use.
        const rt::Object* away[] = {runtime.FindObject("Page_Board"), runtime.FindObject("Page_Screw")};
        int buttons = 0;
        for (rt::Button* b : runtime.FindComponents<rt::Button>()) {
          const rt::RectTransform* r = b->object().GetComponent<rt::RectTransform>();
          // A button without a RectTransform has no canvas rectangle to measure, so it is passed
          // over too.
          if (!r || (away[0] && b->object().IsDescendantOf(away[0])) || (away[1] && b->object().IsDescendantOf(away[1])))
            continue;
          const rt::Rect px = r->pixelBounds();
          ++buttons;
          EXPECT_GE(px.y, safeTop - 0.5f) << b->object().name();
          EXPECT_LE(px.y + px.h, safeBottom + 0.5f) << b->object().name();
          EXPECT_GE(px.x, -0.5f) << b->object().name();
          EXPECT_LE(px.x + px.w, c.screen.x + 0.5f) << b->object().name();
        }
        // Guards against a loop that passes because it found nothing to check.
        EXPECT_GT(buttons, pass == 1 ? 14 : 3);
        if (pass == 1) {  // the skin tiles of the page in view keep apart
          const auto& tiles = Panel()->Items(Spin_Item::BG);
          for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j) {
              const rt::Rect a = tiles[i]->object().GetComponent<rt::RectTransform>()->pixelBounds();
              const rt::Rect b = tiles[j]->object().GetComponent<rt::RectTransform>()->pixelBounds();
              // Two rectangles are apart if, on at least one axis, one ends before the other
              // begins. Tiles that merely touch count as apart.
              const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
              EXPECT_TRUE(apart) << "tiles " << i + 1 << " and " << j + 1;
            }
        }
      }
    }
  }
}

TEST_F(Skins, TheSimulatedNotchIsDrawnOverEveryScreenAndTakesNoTaps) {
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  runtime.settings().Set("device.safeArea.top", 0.05f);
  runtime.settings().Set("device.safeArea.bottom", 0.02f);
  runtime.settings().Set("device.safeArea.show", true);
  // Called once, after the setting is on and before the loop; finding the component again on the
  // second screen proves that it outlives a screen change.
  NotchPreview::CreateIfAsked(runtime);
  for (const char* screen : {"MainMenu", "GamePlay"}) {
    SCOPED_TRACE(screen);
    SharedObjects::EnsureGameManager(runtime);
    runtime.LoadScreen(screen);
    driver.Frames(3);
    NotchPreview* notch = runtime.FindComponent<NotchPreview>();
    ASSERT_NE(notch, nullptr) << "kept across screens";
    const rt::Rect top = notch->Top->GetComponent<rt::RectTransform>()->pixelBounds();
    const rt::Rect bottom = notch->Bottom->GetComponent<rt::RectTransform>()->pixelBounds();
    EXPECT_NEAR(top.y, 0, 0.5f);
    // The bands follow from the insets: 1920 * 0.05 is 96 pixels at the top and 1920 * 0.02 is
    // 38.4 at the bottom. The tap tried below, at y 40, therefore falls inside the top band.
    EXPECT_NEAR(top.h, 96, 0.5f);
    EXPECT_NEAR(bottom.y + bottom.h, 1920, 0.5f);
    EXPECT_NEAR(bottom.h, 38.4f, 0.5f);
    rt::Object* hit = rt::UiSystem::Install(runtime).HitTest({540, 40});
    EXPECT_TRUE(!hit || !hit->IsDescendantOf(&notch->object()));
  }
}

TEST(SafeCameraFit, TheReferenceViewFillsTheSafeArea) {
  struct Case {
    rt::Vec2 screen;
    rt::Rect safe;
  };
  // Covers both ways a fit can be limited. A safe height of 1756 allows 91.5 pixels per unit
  // against 100 from the width, so height decides; a height of 2153 allows 112, so the width of
  // 1080 decides.
  const Case cases[] = {{{1080, 1920}, {0, 0, 1080, 1920}},
                        {{1080, 1920}, {0, 58, 1080, 1756}},
                        {{1536, 2048}, {0, 41, 1536, 1925}},
                        {{1080, 2340}, {0, 70, 1080, 2153}}};
  for (const Case& c : cases) {
    rt::Camera2D camera;
    camera.SetOutput(c.screen);
    SafeCamera::Fit(camera, {19.2f, 10.8f, {0, 0}}, c.safe, c.screen, 1, 0, 0);
    // The reference view's corners land inside the safe area, touching two of its edges.
    const rt::Vec2 lowerLeft = camera.WorldToPixel({-5.4f, -9.6f}), upperRight = camera.WorldToPixel({5.4f, 9.6f});
    const float safeTop = c.screen.y - (c.safe.y + c.safe.h), safeBottom = c.screen.y - c.safe.y;
    EXPECT_GE(upperRight.y, safeTop - 0.5f);
    EXPECT_LE(lowerLeft.y, safeBottom + 0.5f);
    EXPECT_GE(lowerLeft.x, c.safe.x - 0.5f);
    EXPECT_LE(upperRight.x, c.safe.x + c.safe.w + 0.5f);
    // One pair of opposite edges must be met within half a pixel. Without this, a view shrunk far
    // too small would pass the four inside checks above.
    const bool fillsHeight = std::abs(upperRight.y - safeTop) < 0.5f && std::abs(lowerLeft.y - safeBottom) < 0.5f;
    const bool fillsWidth = std::abs(lowerLeft.x - c.safe.x) < 0.5f && std::abs(upperRight.x - c.safe.x - c.safe.w) < 0.5f;
    EXPECT_TRUE(fillsHeight || fillsWidth);
  }
  // With the interface keeping bands of the safe area (a top bar, the power
  // buttons), the same bands of the reference view stay free of the world:
  // the board fits between the bars, however short the safe area gets.
  struct Band {
    rt::Vec2 screen;
    rt::Rect safe;
    float scale;
  };
  const Band bands[] = {{{1080, 1920}, {0, 0, 1080, 1920}, 1},
                        {{1080, 1920}, {0, 240, 1080, 1440}, 1},     // notch and two banners
                        {{1536, 2048}, {0, 300, 1536, 1500}, 1.0667f},
                        {{1080, 2340}, {0, 150, 1080, 2000}, 1}};
  for (const Band& b : bands) {
    rt::Camera2D camera;
    camera.SetOutput(b.screen);
    SafeCamera::Fit(camera, {19.2f, 10.8f, {0, 0}}, b.safe, b.screen, b.scale, 210, 260);
    const float barBottom = b.screen.y - (b.safe.y + b.safe.h) + 210 * b.scale;  // pixels, y down
    const float buttonsTop = b.screen.y - b.safe.y - 260 * b.scale;
    // At the reference 100 pixels per unit, bars of 210 and 260 pixels are 2.1 and 2.6 units. In
    // the second case the bars leave 450 to 1420, so 970 pixels must hold the 14.5 units between
    // the bands.
    const float bandTop = camera.WorldToPixel({0, 9.6f - 2.1f}).y, bandBottom = camera.WorldToPixel({0, -9.6f + 2.6f}).y;
    EXPECT_GE(bandTop, barBottom - 0.5f) << b.safe.h;
    EXPECT_LE(bandBottom, buttonsTop + 0.5f) << b.safe.h;
    EXPECT_LE(camera.WorldToPixel({5.4f, 0}).x - camera.WorldToPixel({-5.4f, 0}).x, b.safe.w + 0.5f);
  }
  {  // Nothing kept out: the reference layout as it always was.
    rt::Camera2D camera;
    camera.SetOutput({1080, 1920});
    // The full screen minus both bars leaves 1450 pixels for 14.5 units, which is exactly the
    // reference 100 per unit, so neither the height nor the centre may move.
    SafeCamera::Fit(camera, {19.2f, 10.8f, {0, 0}}, {0, 0, 1080, 1920}, {1080, 1920}, 1, 210, 260);
    EXPECT_NEAR(camera.viewHeight(), 19.2f, 1e-3f);
    EXPECT_NEAR(camera.centre.y, 0, 1e-4f);
  }

  // A backdrop covers any view without stretching its art.
  EXPECT_EQ(CoverFit::Cover({14.4f, 19.2f}, 0.5625f).x, 14.4f);
  // The art is 0.5625 as wide as it is high. A view 14.4 wide needs a height of 25.6, more than
  // its 19.2, so the width is kept. A view 10.8 by 23.4 would get just 19.2 that way, so there the
  // height is kept and the width grows to 13.1625.
  EXPECT_NEAR(CoverFit::Cover({14.4f, 19.2f}, 0.5625f).y, 25.6f, 1e-4f);
  EXPECT_NEAR(CoverFit::Cover({10.8f, 23.4f}, 0.5625f).x, 13.1625f, 1e-4f);
}

}  // namespace
