// The coin wallet: the count towards a new value, overlapping flights, the
// counter on screen, and a balance that outlives screens and runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "game/economy/CoinBar.h"
#include "game/economy/CoinHandler.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"

namespace {

rt::RuntimeConfig Config(const std::string& dataDir = "") {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  c.dataDir = dataDir;
  return c;
}

// A wallet with its coin template, a flight target and a record of every
// value the counter is told to show, with the frame it came in.
class Wallet : public ::testing::Test {
 protected:
  Wallet() : runtime(Config()), driver(runtime) {
    rt::Log::SetConsole(false);
    rt::Object& coin = runtime.templates().Create("Prefebs/Coin", "Coin");
    coin.AddComponent<rt::SpriteRenderer>();
    target = runtime.CreateObject("CoinIcon");
    target->SetPosition({3, 8, 0});
    CoinHandler::Coin_pos = target;
    wallet = runtime.CreateObject("Wallet")->AddComponent<CoinHandler>([&](CoinHandler& c) {
      c.CoinsPrefeb = &coin;
      c.Spread = 0.5f;
    });
    CoinHandler::Update_Coin.Add(wallet, "record", [this](int v) { shown.push_back({runtime.clock().time, v}); });
  }
  ~Wallet() override { CoinHandler::Update_Coin.Remove(wallet, "record"); }
  void Frames(int n) { driver.Frames(n); }
  std::vector<int> Values() const {
    std::vector<int> v;
    for (auto& s : shown) v.push_back(s.second);
    return v;
  }

  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  rt::Object* target = nullptr;
  CoinHandler* wallet = nullptr;
  std::vector<std::pair<double, int>> shown;  // game time, value
};

TEST_F(Wallet, CountsInStepsOfAThirtiethOfASecondWithinItsDuration) {
  struct Case {
    int from, to;
    int step;  // rounded away from zero
  };
  const Case cases[] = {{100, 160, 2}, {100, 110, 1}, {1000, 0, -34}, {0, 1001, 34}, {7, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    shown.clear();
    runtime.store().SetInt(SaveKeys::Coins, c.from);
    const double requested = runtime.clock().time;
    wallet->SetCoins(c.to);
    EXPECT_EQ(runtime.store().GetInt(SaveKeys::Coins), c.to);
    Frames(90);
    if (c.step == 0) {
      EXPECT_TRUE(shown.empty()) << "an unchanged value raises nothing";
      continue;
    }
    std::vector<int> expected;
    for (int v = c.from; v != c.to;) {
      v = c.step > 0 ? std::min(v + c.step, c.to) : std::max(v + c.step, c.to);
      expected.push_back(v);
    }
    EXPECT_EQ(Values(), expected);
    EXPECT_LE(expected.size(), 31u);
    // The first step shows at once; then one step every 1/30 s.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, requested);
    EXPECT_NEAR(shown[1].first - shown[0].first, 1.0 / 30, 1e-4);
    EXPECT_NEAR(shown[2].first - shown[1].first, 1.0 / 30, 1e-4);
  }
}

TEST(WalletSeed, OnAFreshInstallTheFirstChangeCountsFromTheStartingBalance) {
  rt::Log::SetConsole(false);
  rt::Runtime runtime(Config());
  rt::HeadlessDriver driver(runtime);
  const int start = runtime.settings().Int("coins.start", -1);
  ASSERT_GT(start, 0);
  CoinHandler* wallet = runtime.CreateObject("Wallet")->AddComponent<CoinHandler>();
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Coins), start);
  std::vector<int> shown;
  CoinHandler::Update_Coin.Add(wallet, "record", [&](int v) { shown.push_back(v); });
  wallet->Coins_Update(50, true, false, 0, {0, 0});
  driver.RunFor(1.5f);
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(shown.front(), start);  // no drop to a small number first
  EXPECT_EQ(shown.back(), start + 50);
  CoinHandler::Update_Coin.Remove(wallet, "record");
}

TEST_F(Wallet, ANewTargetRestartsFromTheStoredDisplayValue) {
  runtime.store().SetInt(SaveKeys::Coins, 0);
  wallet->SetCoins(300);  // steps of 10
  Frames(9);
  ASSERT_EQ(Values(), (std::vector<int>{10, 20, 30, 40, 50}));
  shown.clear();
  wallet->SetCoins(360);  // from the stored 300, not the 50 on screen: steps of 2
  EXPECT_EQ(Values(), std::vector<int>{302});
  Frames(80);
  EXPECT_EQ(shown.back().second, 360);
  EXPECT_EQ(shown.size(), 30u);
}

TEST_F(Wallet, TwoOverlappingFlightsShareTheElevenCoins) {
  runtime.store().SetInt(SaveKeys::CoinCounter, 1000);
  runtime.store().SetInt(SaveKeys::Coins, 1000);
  ASSERT_EQ(wallet->poolSize(), 11u);
  wallet->Coins_Update(50, true, true, 1.0f, {0, 0});
  EXPECT_EQ(wallet->Check_Coins(), 1050) << "the balance changes at once";
  EXPECT_EQ(wallet->poolSize(), 0u);
  EXPECT_TRUE(shown.empty()) << "the count waits for the first coin";
  Frames(30);  // still popping in
  wallet->Coins_Update(50, true, true, 0.2f, {1, 1});
  // No coin left for the later batch: its value is shown at once.
  EXPECT_EQ(wallet->Check_Coins(), 1100);
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Coins), 1100);
  ASSERT_FALSE(shown.empty());
  EXPECT_GT(shown.front().second, 1000);
  shown.clear();
  // The first coin of the earlier batch settles and sets the display back to its own value.
  ASSERT_TRUE(driver.RunUntil([&] { return wallet->poolSize() == 11; }, 5));
  Frames(60);
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Coins), 1050);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().second, 1050);
  EXPECT_EQ(wallet->Check_Coins(), 1100);
  // Every coin went to the counter's icon and back into the pool.
  for (size_t i = 0; i < wallet->object().childCount(); ++i) {
    rt::Object* c = wallet->object().child(i);
    EXPECT_FALSE(c->activeSelf());
  }
}

TEST_F(Wallet, TheLastEnabledBarIsTheFlightTargetAndShowsTheCount) {
  auto bar = [&](const char* name) {
    rt::Object* o = runtime.CreateObject(name, nullptr, false);
    rt::Text* t = runtime.CreateObject("Count", o)->AddComponent<rt::Text>();
    rt::Object* icon = runtime.CreateObject("Icon", o);
    o->AddComponent<CoinBar>([&](CoinBar& b) {
      b.CoinText = t;
      b.CoinPos = icon;
    });
    return o;
  };
  runtime.store().SetInt(SaveKeys::CoinCounter, 40);
  runtime.store().SetInt(SaveKeys::Coins, 40);
  rt::Object* first = bar("First");
  rt::Object* second = bar("Second");
  first->SetActive(true);
  Frames(1);
  EXPECT_EQ(first->Find("Count")->GetComponent<rt::Text>()->text, "40");
  second->SetActive(true);
  first->SetActive(false);
  EXPECT_EQ(CoinHandler::Coin_pos.get(), second->Find("Icon"));
  Frames(1);
  wallet->Coins_Update(5, false, false, 0, {0, 0});
  Frames(30);
  EXPECT_EQ(first->Find("Count")->GetComponent<rt::Text>()->text, "40") << "a disabled bar hears nothing";
  EXPECT_EQ(second->Find("Count")->GetComponent<rt::Text>()->text, "35");
}

// Balances at the edge of what the game holds: earning and spending stop at
// the edge instead of wrapping, and the counter counts across the whole range
// (the sanitizer build stays silent).
TEST_F(Wallet, BalancesAtTheEdgesSaturateAndCountWithoutWrapping) {
  struct Case {
    int balance;
    int amount;
    bool add;
    int after;
  };
  const Case cases[] = {
      {INT_MAX - 10, 50, true, INT_MAX},
      {INT_MAX, INT_MIN, false, INT_MAX},
      {0, 50, true, 50},
      // The bottom is 0: no debt, whatever the amount or a stored value says.
      {100, 1000, false, 0},
      {100, INT_MAX, false, 0},
      {100, INT_MIN, true, 0},
      {INT_MIN + 10, 1000, false, 0},
      {-500, 50, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balance) + (c.add ? " + " : " - ") + std::to_string(c.amount));
    runtime.store().SetInt(SaveKeys::CoinCounter, c.balance);
    const bool up = c.after > 0;
    runtime.store().SetInt(SaveKeys::Coins, up ? INT_MIN : INT_MAX);  // the counter as far away as it can be
    shown.clear();
    wallet->Coins_Update(c.amount, c.add, false, 0, {0, 0});
    EXPECT_EQ(wallet->Check_Coins(), c.after);
    Frames(90);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().second, c.after);
    for (size_t i = 1; i < shown.size(); ++i)
      EXPECT_EQ(shown[i].second > shown[i - 1].second, up) << "the count never turns back";
  }
}

// The starting balance is written only for a new player; what is earned stays
// through a screen reload and a restart on the same saves.
TEST(WalletSaves, ABalanceSurvivesAScreenReloadAndARestart) {
  rt::Log::SetConsole(false);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("screwfall_wallet_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto shownText = [](rt::Runtime& rt) { return rt.FindComponent<CoinBar>()->CoinText->text; };
  {
    GameManager::Instance = nullptr;
    rt::Runtime rt(Config(dir.string()));
    rt::HeadlessDriver drive(rt);
    RegisterScreens(rt);
    const int start = rt.settings().Int("coins.start", -1);
    ASSERT_GT(start, 0);
    rt.LoadScreen("MainMenu");
    drive.Frames(2);
    EXPECT_EQ(CoinHandler::Instance->Check_Coins(), start);
    EXPECT_EQ(shownText(rt), std::to_string(start));
    CoinHandler::Instance->Coins_Update(start - 30, false, false, 0, {0, 0});  // spend all but 30
    drive.RunFor(1.5f);
    EXPECT_EQ(shownText(rt), "30");
    rt.LoadScreen("MainMenu");
    drive.Frames(2);
    EXPECT_EQ(CoinHandler::Instance->Check_Coins(), 30);
    EXPECT_EQ(shownText(rt), "30");
    CoinHandler::Instance->Coins_Update(20, true, false, 0, {0, 0});
  }
  {
    GameManager::Instance = nullptr;
    rt::Runtime rt(Config(dir.string()));
    rt::HeadlessDriver drive(rt);
    RegisterScreens(rt);
    rt.LoadScreen("MainMenu");
    drive.Frames(2);
    EXPECT_EQ(CoinHandler::Instance->Check_Coins(), 50);
    EXPECT_EQ(shownText(rt), "50");
  }
  GameManager::Instance = nullptr;
  std::filesystem::remove_all(dir);
}

}  // namespace
