// The daily reward, driven by the injected calendar: the first claim, the
// streak wrapping after the seventh slot, the 24 h cool-down and the 48 h
// deadline at their edges, a clock set back, the countdown, the pop-up once
// per screen load and after each claim, and saved values that can't be used.
#include <gtest/gtest.h>

#include "game/economy/CoinBar.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/DailyReward.h"
#include "game/screens/DailyRewardPanel.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MainMenu.h"
#include "game/state/SaveKeys.h"
#include "game/screens/Screens.h"
#include "game/ui/UiKit.h"
#include "platform/core/key_value_store.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/calendar.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

using rt::DateTime;

rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  return c;
}

// A screen with a wallet, an entry button and the daily reward panel; the
// calendar is held still at a known moment (with a fraction of a second, as a
// real clock has) unless a test lets it run.
class Daily : public ::testing::Test {
 protected:
  Daily() : runtime(Config()), driver(runtime) {
    rt::Log::SetConsole(false);
    runtime.RegisterScreen("Daily", 0, [](rt::Runtime& rt) {
      rt::Object* canvas = UiKit::Canvas(rt, "Menu");
      SharedObjects::AddWallet(rt);
      rt::Button* entry = UiKit::Button(rt, canvas, "DailyEntry", "art/button_round_orange.svg", "art/icon_gift.svg",
                                        "", {0.5f, 0}, {0, 400}, {180, 180});
      rt::Ref<rt::Object> panel(DailyRewardPanel::Build(rt, canvas, entry).panel);
      entry->onClick.Add(entry, "open", [panel] {
        if (panel) panel->SetActive(true);
      });
    });
    calendar().SetRunning(false);
    SetNow(start);
  }

  rt::Calendar& calendar() { return rt::Calendar::Of(runtime); }
  void SetNow(DateTime t) { calendar().SetNow(t); }
  // Loads the screen and runs its first frame (the first refresh).
  DailyReward* Load() {
    runtime.LoadScreen("Daily");
    driver.Frame();
    reward = runtime.FindComponent<DailyReward>();
    return reward;
  }
  // A claim stored `hoursAgo` before now, with the streak at `streak`.
  // A claim as a save from before the region-free moment holds it: the regional text only.
  void Claimed(double hoursAgo, int streak) {
    runtime.store().DeleteKey(SaveKeys::LastClaimMoment);
    runtime.store().SetString(SaveKeys::LastClaimTime, calendar().Format(calendar().UtcNow().AddHours(-hoursAgo)));
    runtime.store().SetInt(SaveKeys::CurrentStreak, streak);
  }
  int Streak() { return runtime.store().GetInt(SaveKeys::CurrentStreak, -1); }
  int Coins() { return runtime.store().GetInt(SaveKeys::CoinCounter); }
  std::string Status() { return reward->Status->text; }
  bool Open() { return reward->canClaimReward; }
  bool Popup() { return reward->PopupReward->activeSelf(); }
  void ClosePopup() { reward->PopupReward->SetActive(false); }
  // Which slots show their tick, as a string of 7 marks ('v' claimed, '.' to come).
  std::string Ticks() {
    std::string s;
    for (auto& slot : reward->rewardPref) {
      EXPECT_NE(slot->Unlock->activeSelf(), slot->Lock->activeSelf());
      s.push_back(slot->Unlock->activeSelf() ? 'v' : '.');
    }
    return s;
  }
  // Opens the panel from the entry and presses Claim.
  bool Claim() {
    ClosePopup();
    runtime.FindObject("DailyEntry")->GetComponent<rt::Button>()->Click();
    return reward->ClaimBtn->Click();
  }

  const DateTime start = DateTime::FromParts(2024, 12, 20, 15, 41, 7).AddSeconds(0.25);
  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  DailyReward* reward = nullptr;
};

TEST_F(Daily, FirstRunClaimsSlotOneAndCountsDownFromJustUnderADay) {
  ASSERT_TRUE(Load());
  EXPECT_TRUE(Open());
  EXPECT_EQ(Status(), "Reward");
  EXPECT_EQ(reward->ClaimText->text, "Claim");
  EXPECT_TRUE(reward->ClaimBtn->interactable);
  EXPECT_TRUE(reward->Indicate->activeSelf());
  EXPECT_EQ(Ticks(), ".......");
  ASSERT_EQ(reward->rewardPref.size(), 7u);
  const int amounts[] = {100, 150, 200, 250, 300, 400, 1000};  // assets/settings.json
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(reward->rewardPref[i]->Contentrewards.Value, amounts[i]);
    EXPECT_EQ(reward->rewardPref[i]->RewardValue->text, std::to_string(amounts[i]) + "X");
  }
  EXPECT_TRUE(reward->rewardPref[0]->Current->activeSelf());

  const int before = Coins();
  EXPECT_TRUE(Claim());
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(runtime.store().GetString(SaveKeys::LastClaimTime), "12/20/2024 15:41:07");
  EXPECT_EQ(Streak(), 1);
  EXPECT_FALSE(Open());
  EXPECT_EQ(Ticks(), "v......");
  EXPECT_TRUE(reward->rewardPref[1]->Current->activeSelf());
  EXPECT_EQ(Status(), "23:59:59");
  EXPECT_EQ(reward->ClaimText->text, "Claimed");
  EXPECT_FALSE(reward->ClaimBtn->interactable);
  EXPECT_FALSE(reward->Indicate->activeSelf());
  EXPECT_TRUE(log.Contains("claim"));

  // A second press while closed pays nothing.
  reward->ClaimReward();
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Streak(), 1);

  // The flight lands on the coin counter; the balance was already paid.
  calendar().SetRunning(true);
  driver.RunFor(3);
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::Coins), before + 100);
  EXPECT_EQ(Status(), "23:59:56") << "3 s of frames later";
}

TEST_F(Daily, TheSeventhClaimWrapsTheStreakToSlotOne) {
  Claimed(24, 6);
  ASSERT_TRUE(Load());
  EXPECT_EQ(Ticks(), "vvvvvv.");
  EXPECT_TRUE(reward->rewardPref[6]->Current->activeSelf());
  const int before = Coins();
  Claim();
  EXPECT_EQ(Coins(), before + 1000);
  EXPECT_EQ(Streak(), 0);
  EXPECT_EQ(Ticks(), ".......");
  EXPECT_FALSE(Open());

  // A whole week: every slot pays once, in order.
  int paid = 0;
  for (int day = 0; day < 7; ++day) {
    SetNow(calendar().UtcNow().AddHours(24));
    driver.Frame();
    ASSERT_TRUE(Open()) << day;
    const int coins = Coins();
    Claim();
    paid += Coins() - coins;
    EXPECT_EQ(Streak(), (day + 1) % 7);
  }
  EXPECT_EQ(paid, 100 + 150 + 200 + 250 + 300 + 400 + 1000);
}

TEST_F(Daily, CoolDownAndDeadlineAtTheirEdges) {
  struct Case {
    const char* what;
    double hoursAfterClaim;
    bool open;
    int streakAfter;  // the claim was made at streak 4 (slot 4 claimed, streak now 4)
    bool keyKept;
    const char* status;
  };
  const double minute = 1.0 / 60, second = 1.0 / 3600;
  const Case cases[] = {
      {"just claimed", 0, false, 4, true, "00:00:00"},  // held exactly on the stored second
      {"23 h 59 min", 24 - minute, false, 4, true, "00:01:00"},
      {"a second before the day", 24 - second, false, 4, true, "00:00:01"},
      {"exactly 24 h", 24, true, 4, true, "Reward"},
      {"36 h", 36, true, 4, true, "Reward"},
      {"exactly 48 h", 48, true, 4, true, "Reward"},
      {"48 h and a second", 48 + second, true, 0, false, "Reward"},
      {"49 h", 49, true, 0, false, "Reward"},
      // The clock set back before the claim: closed until a day after it, and the
      // countdown shows the hours part below a day only.
      {"an hour before the claim", -1, false, 4, true, "01:00:00"},
      {"30 h before the claim", -30, false, 4, true, "06:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetNow(DateTime::FromParts(2024, 12, 20, 15, 41, 7));
    Claimed(0, 4);
    SetNow(calendar().UtcNow().AddHours(c.hoursAfterClaim));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Open(), c.open);
    EXPECT_EQ(Streak(), c.streakAfter);
    EXPECT_EQ(runtime.store().HasKey(SaveKeys::LastClaimTime), c.keyKept);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(reward->ClaimBtn->interactable, c.open);
    EXPECT_EQ(Ticks(), c.streakAfter == 4 ? "vvvv..." : ".......");
    if (c.open) {
      const int coins = Coins();
      Claim();
      EXPECT_EQ(Coins() - coins, c.streakAfter == 4 ? 300 : 100) << "the slot the streak names pays";
    }
  }
}

TEST_F(Daily, TheCountdownRunsDownToTheOpenClaim) {
  SetNow(DateTime::FromParts(2024, 12, 20, 15, 41, 7));
  Claimed(24 - 1.0 / 60, 2);  // 23 h 59 min ago
  ASSERT_TRUE(Load());
  EXPECT_EQ(Status(), "00:01:00");
  calendar().SetRunning(true);
  driver.Frame();
  EXPECT_EQ(Status(), "00:00:59");
  EXPECT_TRUE(driver.RunUntil([&] { return Open(); }, 61));
  EXPECT_NEAR(runtime.clock().realTime, 60.0, 0.1) << "opens a minute later";
  EXPECT_EQ(Status(), "Reward");
  EXPECT_TRUE(Popup());
}

TEST_F(Daily, ThePopupOpensOncePerScreenLoadAndAfterEachClaim) {
  ASSERT_TRUE(Load());
  EXPECT_TRUE(Popup()) << "an open claim at the first refresh";
  rt::Object* card = reward->PopupReward->Find("Card");
  driver.Frame();
  EXPECT_LT(card->localScale().x, 0.99f) << "it eases in";
  driver.RunFor(0.3f);
  EXPECT_FLOAT_EQ(card->localScale().x, 1);
  ClosePopup();
  driver.Frames(30);
  EXPECT_FALSE(Popup()) << "once per load";

  Load();
  EXPECT_TRUE(Popup()) << "again on the next load";
  ClosePopup();
  Claim();
  driver.Frames(5);
  EXPECT_FALSE(Popup()) << "the claim is closed";

  // A day later the claim opens again while the screen is up: the pop-up shows once more.
  SetNow(calendar().UtcNow().AddHours(24));
  driver.Frame();
  EXPECT_TRUE(Popup());
  ClosePopup();
  driver.Frames(30);
  EXPECT_FALSE(Popup());

  // A load with the claim closed shows no pop-up until it opens.
  Claim();
  Load();
  EXPECT_FALSE(Popup());
  SetNow(calendar().UtcNow().AddHours(24));
  driver.Frame();
  EXPECT_TRUE(Popup());
}

TEST_F(Daily, ThePopupAndTheEntryOpenThePanelThatTakesTheTaps) {
  ASSERT_TRUE(Load());
  rt::Object* panel = runtime.FindObject("Daily_Panel", true);
  ASSERT_TRUE(panel);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(runtime.FindObject("DailyEntry")->Find("Indicate")->activeSelf());
  ASSERT_TRUE(runtime.FindObject("PopupReward")->Find("Card")->Find("Open")->GetComponent<rt::Button>()->Click());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(Popup());
  panel->Find("Card")->Find("Close")->GetComponent<rt::Button>()->Click();
  EXPECT_FALSE(panel->activeSelf());
  runtime.FindObject("DailyEntry")->GetComponent<rt::Button>()->Click();
  EXPECT_TRUE(panel->activeSelf());
  Claim();
  driver.Frame();
  EXPECT_FALSE(runtime.FindObject("DailyEntry")->Find("Indicate")->activeSelf());
}

TEST_F(Daily, AnUnreadableClaimTimeCountsAsNeverClaimedWithOneLogLine) {
  struct Case {
    const char* what;
    const char* stored;
    const char* pattern;  // the region at the time of reading
  };
  const Case cases[] = {
      {"damaged save", "garbage\n\x01", "M/d/yyyy HH:mm:ss"},
      {"another region's text", "20.12.2024 15:41:07", "M/d/yyyy HH:mm:ss"},
      {"region changed since the claim", "12/20/2024 15:41:07", "dd.MM.yyyy HH:mm:ss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    runtime.settings().Set("calendar.dateTimePattern", c.pattern);
    calendar().ReadSettings();
    SetNow(start);
    runtime.store().DeleteKey(SaveKeys::LastClaimMoment);  // a save from before the region-free moment
    runtime.store().SetString(SaveKeys::LastClaimTime, c.stored);
    runtime.store().SetInt(SaveKeys::CurrentStreak, 3);
    ASSERT_TRUE(Load());
    driver.Frames(10);
    EXPECT_TRUE(Open());
    EXPECT_EQ(Status(), "Reward");
    EXPECT_EQ(Streak(), 3) << "the streak is kept";
    EXPECT_EQ(runtime.store().GetString(SaveKeys::LastClaimTime), c.stored) << "nothing is thrown away on reading";
    EXPECT_EQ(log.Count("cannot be read"), 1u);
    EXPECT_FALSE(log.Contains("\x01"));
    const int coins = Coins();
    Claim();
    EXPECT_EQ(Coins() - coins, 250);
    EXPECT_EQ(Streak(), 4);
    EXPECT_TRUE(calendar().Parse(runtime.store().GetString(SaveKeys::LastClaimTime))) << "replaced by a readable time";
    EXPECT_FALSE(Open());
  }
}

// Beside the region's text the claim keeps its moment in the one form every
// region reads alike, and reads that first: a change of region between two
// runs neither moves the claim to another day nor loses it. A moment later
// than now by more than the streak window is unreadable, with its line.
TEST_F(Daily, TheRegionFreeMomentIsReadFirstAndOneFarAheadIsUnreadable) {
  struct Case {
    const char* what;
    const char* claimedIn;  // the region at the claim
    const char* readIn;     // and at the next run
    double hoursLater;      // the next run, after the claim
    bool open;
    const char* status;
    const char* line;  // a log line the reading writes, if any
  };
  const Case cases[] = {
      // 2 January: "1/2/2025" in the first form is 1 February in the second.
      {"1/2 read by a day-first region a day on", "M/d/yyyy HH:mm:ss", "d/M/yyyy HH:mm:ss", 24, true, "Reward", ""},
      {"1/2 read by a day-first region an hour on", "M/d/yyyy HH:mm:ss", "d/M/yyyy HH:mm:ss", 1, false, "23:00:00", ""},
      // The new region can't read the old text at all: still no second claim an hour on.
      {"a region that can't read it", "M/d/yyyy HH:mm:ss", "dd.MM.yyyy HH:mm:ss", 1, false, "23:00:00", ""},
      {"same region", "M/d/yyyy HH:mm:ss", "M/d/yyyy HH:mm:ss", 25, true, "Reward", ""},
      // The clock now far behind the stored moment.
      {"47 h ahead of now", "M/d/yyyy HH:mm:ss", "M/d/yyyy HH:mm:ss", -47, false, "23:00:00", ""},
      {"49 h ahead of now", "M/d/yyyy HH:mm:ss", "M/d/yyyy HH:mm:ss", -49, true, "Reward",
       "lies more than 48 hours after now; treated as unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    runtime.store().DeleteAll();
    runtime.settings().Set("calendar.dateTimePattern", c.claimedIn);
    calendar().ReadSettings();
    SetNow(DateTime::FromParts(2025, 1, 2, 10, 0, 0));
    ASSERT_TRUE(Load());
    Claim();
    ASSERT_EQ(runtime.store().GetString(SaveKeys::LastClaimMoment), "2025-01-02T10:00:00Z");
    ASSERT_EQ(runtime.store().GetString(SaveKeys::LastClaimTime), "1/2/2025 10:00:00") << "the region's form, as before";
    runtime.settings().Set("calendar.dateTimePattern", c.readIn);
    calendar().ReadSettings();
    SetNow(DateTime::FromParts(2025, 1, 2, 10, 0, 0).AddHours(c.hoursLater));
    ASSERT_TRUE(Load());
    driver.Frames(3);
    EXPECT_EQ(Open(), c.open);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(Streak(), 1);
    if (*c.line) {
      EXPECT_EQ(log.Count(c.line), 1u) << "once, not every frame";
    } else {
      EXPECT_FALSE(log.Contains("Daily reward: the saved"));
    }
  }
}

TEST_F(Daily, AClaimWritesItsCoinsTimeAndStreakAsOneGroup) {
  ASSERT_TRUE(Load());
  bool payoutInGroup = false;
  log.SetObserver([&](std::string_view line) {
    if (line == "100") payoutInGroup = runtime.store().inTransaction();  // the slot's amount, written as it pays
  });
  Claim();
  log.SetObserver(nullptr);
  EXPECT_TRUE(payoutInGroup) << "the payout and the claim's keys land together";
  EXPECT_FALSE(runtime.store().inTransaction());
  EXPECT_EQ(Streak(), 1);

  // The streak lost after 48 hours: the time goes and the streak is 0, together.
  SetNow(calendar().UtcNow().AddHours(60));
  {
    rt::KeyValueStore::Transaction outer(runtime.store());
    driver.Frame();
    EXPECT_FALSE(runtime.store().HasKey(SaveKeys::LastClaimTime));
    EXPECT_EQ(Streak(), 0);
  }  // dropped: neither write stays
  EXPECT_TRUE(runtime.store().HasKey(SaveKeys::LastClaimTime));
  EXPECT_EQ(Streak(), 1);
}

TEST_F(Daily, AStreakOutsideTheWeekUsesSlotOne) {
  for (int bad : {-3, 7, 9999}) {
    SCOPED_TRACE(bad);
    log.Clear();
    runtime.store().DeleteKey(SaveKeys::LastClaimTime);
    runtime.store().DeleteKey(SaveKeys::LastClaimMoment);
    runtime.store().SetInt(SaveKeys::CurrentStreak, bad);
    ASSERT_TRUE(Load());
    driver.Frames(5);
    EXPECT_EQ(Ticks(), ".......");
    EXPECT_EQ(log.Count("is not a day slot"), 1u);
    const int coins = Coins();
    Claim();
    EXPECT_EQ(Coins() - coins, 100);
    EXPECT_EQ(Streak(), 1);
  }
}

// On the real main menu: the entry is shown with its indicator, the pop-up
// greets an open claim, the panel covers the menu so taps don't reach it, and
// the back key closes the pop-up, then the panel, before anything else.
TEST(DailyOnTheMenu, EntryPopupPanelAndTheBackKey) {
  rt::Log::SetConsole(false);
  GameManager::Instance = nullptr;
  rt::Runtime runtime(Config());
  rt::HeadlessDriver driver(runtime);
  rt::UiSystem::Install(runtime);
  RegisterScreens(runtime);
  rt::Calendar::Of(runtime).SetNow(DateTime::FromParts(2024, 12, 20, 15, 41, 7));
  runtime.LoadScreen("MainMenu");
  driver.Frames(2);
  MainMenu* menu = runtime.FindComponent<MainMenu>();
  rt::Object* entry = runtime.FindObject("Daily_Btn");
  rt::Object* popup = runtime.FindObject("PopupReward");
  ASSERT_TRUE(menu && entry && popup);
  EXPECT_TRUE(entry->Find("Indicate")->activeSelf());

  menu->Back();
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(rt::TapOn(runtime, *entry), entry);
  rt::Object* panel = runtime.FindObject("Daily_Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(menu->Daily_Panel.get(), panel) << "the menu's entry opens it";
  // A tap where the Strips button lies lands on the panel.
  rt::Object* strips = runtime.FindObject("Strips", true);
  ASSERT_TRUE(strips);
  rt::Object* hit = rt::TapOn(runtime, *strips);
  EXPECT_TRUE(hit && (hit == panel || hit->IsDescendantOf(panel)));
  EXPECT_EQ(menu->currentPanel, 0);

  const int coins = runtime.store().GetInt(SaveKeys::CoinCounter);
  EXPECT_EQ(rt::TapOn(runtime, *panel->Find("Card")->Find("ClaimBtn")), panel->Find("Card")->Find("ClaimBtn"));
  EXPECT_EQ(runtime.store().GetInt(SaveKeys::CoinCounter), coins + 100);
  driver.Frame();
  EXPECT_FALSE(entry->Find("Indicate")->activeSelf());
  menu->Back();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(menu->Quit_Panel->activeSelf()) << "the back key closed the panel only";
  GameManager::Instance = nullptr;
}

}  // namespace
