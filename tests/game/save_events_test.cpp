// Game events that write several keys, killed at random moments: a child
// process wins levels, buys powers with coins and claims daily rewards against a real save file
// until it is killed with SIGKILL; each reopened save must hold every event
// the child finished and, of the one it was in, all of its writes or none,
// and its log must tell of no unlock that the save does not hold.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "game/economy/BGBranchSpin.h"
#include "game/economy/CoinHandler.h"
#include "game/economy/DailyReward.h"
#include "game/economy/Shop.h"
#include "game/economy/UnlockItem.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/state/GameManager.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/MainMenu.h"
#include "game/state/SaveKeys.h"
#include "game/ui/SaveNotice.h"
#include "game/screens/Screens.h"
#include "platform/core/headless_driver.h"
#include "platform/device/calendar.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/template_library.h"
#include "platform/render/sprite_renderer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartCoins = 100'000'000;

enum Kind : int { kReady = 0, kWin = 1, kPurchase = 2, kClaim = 3, kSelect = 4 };
struct Message {
  int kind;
  int done;  // 0 = the event begins, 1 = it has returned
};

// Daily claims are made a day apart from this moment on, so the saved time of
// the last claim tells how many there were.
const rt::DateTime kFirstClaim = rt::DateTime::FromParts(2024, 1, 1, 12, 0, 0);

int ClaimsIn(rt::KeyValueStore& save, const rt::DateTimeFormat& form) {
  const std::optional<rt::DateTime> last = form.Parse(save.GetString(SaveKeys::LastClaimTime));
  return last ? static_cast<int>(rt::HoursBetween(kFirstClaim, *last) / 24) + 1 : 0;
}

// The coins that the first `claims` claims pay.
int ClaimCoins(const rt::Settings& settings, int claims) {
  int coins = 0;
  for (int i = 0; i < claims; ++i) coins += settings.Node("daily.rewards").At(i % 7).AsInt();
  return coins;
}

// What the save can take while the child plays.
enum class SaveState { Healthy, Busy, DiskFull };

// The child: a wallet, a level controller, the power shop and the daily reward
// over the save in `dir`, playing wins, coin purchases and claims in turn until
// it is killed.
[[noreturn]] void PlayEvents(const std::string& dir, int fd, SaveState state = SaveState::Healthy) {
  rt::Log::SetConsole(false);
  rt::Log::OpenFile(dir + "/screwfall.log");
  rt::RuntimeConfig config;
  config.settings.Load(rt::AssetPath("settings.json"));
  config.settings.Set("store.busySeconds", 0.05);  // the other program's hold outlasts it
  config.dataDir = dir;
  rt::Runtime runtime(std::move(config));
  rt::KeyValueStore& store = runtime.store();
  if (state == SaveState::DiskFull) store.SimulateFullDisk(true);
  if (!store.HasKey(SaveKeys::CoinCounter)) store.SetInt(SaveKeys::CoinCounter, kStartCoins);
  SharedObjects::EnsureGameManager(runtime);
  GameManager& gm = *GameManager::Instance;
  gm.Strips_Level = 1 << 30;
  gm.Mode = LevelType::Strips;
  gm.Shop_Open = Shop_Type::Bomb;
  rt::Object& coin = runtime.templates().Create("Prefebs/Coin", "Coin");
  coin.AddComponent<rt::SpriteRenderer>();
  runtime.CreateObject("Wallet")->AddComponent<CoinHandler>([&](CoinHandler& c) { c.CoinsPrefeb = &coin; });
  LevelController* lc = runtime.CreateObject("Controller")->AddComponent<LevelController>();
  Shop* shop = runtime.CreateObject("Shop")->AddComponent<Shop>();
  rt::Calendar& calendar = rt::Calendar::Of(runtime);
  calendar.SetRunning(false);
  DailyReward* daily = runtime.CreateObject("DailyReward")->AddComponent<DailyReward>([&](DailyReward& d) {
    for (int day = 0; day < DailyReward::maxStreakCount; ++day)
      d.rewardPref.emplace_back(runtime.CreateObject("Day")->AddComponent<RewardPref>([&](RewardPref& p) {
        p.Contentrewards.Value = ClaimCoins(runtime.settings(), day + 1) - ClaimCoins(runtime.settings(), day);
      }));
  });
  daily->InitPref();
  auto say = [fd](int kind, int done) {
    const Message m{kind, done};
    if (write(fd, &m, sizeof m) != sizeof m) _exit(4);
  };
  say(kReady, 1);
  for (;;) {
    say(kWin, 0);
    lc->isLevelFinalize = false;
    lc->levelIndex = store.GetInt(SaveKeys::UnlockLevels(LevelType::Strips));
    lc->LevelDone(true);
    say(kWin, 1);
    say(kPurchase, 0);
    shop->object().SetActive(true);
    shop->Coin_Purchase();
    say(kPurchase, 1);
    say(kClaim, 0);
    calendar.SetNow(kFirstClaim.AddHours(24.0 * ClaimsIn(store, calendar.regionalFormat())));
    daily->UpdateRewardState();
    daily->ClaimReward();
    say(kClaim, 1);
  }
}

// Lines of the log that tell of an unlock.
int UnlockLines(const std::string& logFile) {
  std::ifstream in(logFile);
  std::string line;
  int n = 0;
  const std::string tell = SaveKeys::UnlockLevels(LevelType::Strips) + "   ";
  while (std::getline(in, line))
    if (line.rfind(tell, 0) == 0) ++n;
  return n;
}

// Forks a child that plays `events` into the pipe, waits for its first
// message, lets it run `delayUs` and kills it. The pipe's read end stays open
// for what the child said before it died.
void StartAndKill(const std::function<void(int)>& events, int delayUs, pid_t& child, int (&pipefd)[2], Message& first) {
  ASSERT_EQ(pipe(pipefd), 0);
  child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    events(pipefd[1]);
    _exit(0);
  }
  close(pipefd[1]);
  ASSERT_EQ(read(pipefd[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << "the child did not start";
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
  kill(child, SIGKILL);
}

// Another program writing to the save the whole time: its write lock held,
// readers let through (as the save's own journal mode lets them).
struct OtherWriter {
  sqlite3* db = nullptr;
  explicit OtherWriter(const std::string& file) {
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES('theirs', 0, 1, NULL)", nullptr, nullptr,
                 nullptr);
  }
  ~OtherWriter() {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

// Kills a child playing events `kills` times, the save in `state` while it
// plays, and checks every reopened save: all of each finished event, all or
// none of the one the kill fell in, nothing earned lost.
void KillWhilePlaying(SaveState state, int kKills, const char* name) {
  rt::Log::SetConsole(false);
  const fs::path dir = fs::temp_directory_path() / ("sf-save-events-" + std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "progress.db").string();
  const std::string logFile = (dir / "screwfall.log").string();
  {
    rt::KeyValueStore made;
    made.Open(file);
  }

  rt::Settings shipped;
  shipped.Load(rt::AssetPath("settings.json"));
  std::mt19937 rng(20261224);
  // A busy save costs the child its busy time before the first event lands.
  std::uniform_int_distribution<int> delayUs(0, state == SaveState::Busy ? 150000 : 25000);
  int kills = 0, interrupted = 0, checked = 0, lost = 0;
  int winsKept = 0, purchasesKept = 0, claimsKept = 0;  // what the save held after the last kill
  int winsTold = 0;                      // wins the children saw return (each logs its unlock)
  for (int round = 0; round < kKills; ++round) {
    pid_t child = 0;
    int pipefd[2];
    Message m{};
    std::optional<OtherWriter> other;
    if (state == SaveState::Busy) other.emplace(file);
    ASSERT_NO_FATAL_FAILURE(
        StartAndKill([&](int fd) { PlayEvents(dir.string(), fd, state); }, delayUs(rng), child, pipefd, m));
    ASSERT_EQ(m.kind, kReady);
    ++kills;
    int winsDone = 0, purchasesDone = 0, claimsDone = 0;
    Message last = m;
    while (read(pipefd[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
      if (m.done) (m.kind == kWin ? winsDone : m.kind == kPurchase ? purchasesDone : claimsDone) += 1;
      last = m;
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    other.reset();  // the other program is done: the next start merges what the child kept beside the save
    const bool inWin = last.kind == kWin && !last.done;
    const bool inPurchase = last.kind == kPurchase && !last.done;
    const bool inClaim = last.kind == kClaim && !last.done;
    if (inWin || inPurchase || inClaim) ++interrupted;

    rt::KeyValueStore save;
    ASSERT_TRUE(save.Open(file));
    ++checked;
    const int wins = save.GetInt(SaveKeys::UnlockLevels(LevelType::Strips));
    const int items = save.GetInt(SaveKeys::Item(0));
    const int coins = save.GetInt(SaveKeys::CoinCounter);
    const int claims = ClaimsIn(save, rt::DateTimeFormat());
    SCOPED_TRACE("kill " + std::to_string(kills) + ": wins " + std::to_string(wins) + ", power uses " +
                 std::to_string(items) + ", claims " + std::to_string(claims) + ", coins " + std::to_string(coins));
    // All or none of each event: three uses per purchase, the streak of the
    // claims made, and a balance that matches exactly the wins, purchases and
    // claims the save holds.
    EXPECT_EQ(items % Shop::kCoinUses, 0);
    const int purchases = items / Shop::kCoinUses;
    EXPECT_EQ(save.GetInt(SaveKeys::CurrentStreak), claims % DailyReward::maxStreakCount);
    EXPECT_EQ(coins, kStartCoins + 50 * wins - Shop::kPrice * purchases + ClaimCoins(shipped, claims));
    // Every finished event is kept; the interrupted one may or may not be.
    lost += std::max(0, winsKept + winsDone - wins) + std::max(0, purchasesKept + purchasesDone - purchases) +
            std::max(0, claimsKept + claimsDone - claims);
    EXPECT_LE(wins, winsKept + winsDone + (inWin ? 1 : 0));
    EXPECT_LE(purchases, purchasesKept + purchasesDone + (inPurchase ? 1 : 0));
    EXPECT_LE(claims, claimsKept + claimsDone + (inClaim ? 1 : 0));
    // The log tells of an unlock only after it has landed.
    winsTold += winsDone;
    const int told = UnlockLines(logFile);
    EXPECT_LE(told, wins);
    EXPECT_GE(told, winsTold);
    winsKept = wins;
    purchasesKept = purchases;
    claimsKept = claims;
  }
  std::printf("%s: kills %d, events interrupted %d, saves checked %d, writes lost %d (wins %d, purchases %d, claims %d)\n",
              name, kills, interrupted, checked, lost, winsKept, purchasesKept, claimsKept);
  EXPECT_EQ(lost, 0);
  EXPECT_GT(winsKept, 0);
  EXPECT_GT(claimsKept, 0);
  EXPECT_GT(interrupted, 0) << "no kill landed inside an event";
  fs::remove_all(dir);
}

TEST(SaveEvents, AKilledProcessKeepsAllOrNoneOfEachEventsWrites) {
  KillWhilePlaying(SaveState::Healthy, 40, "healthy");
}

// Killed while another program holds the save, or while the disk is full: what
// the child earned lives in memory and beside the save, and the next start
// merges it; nothing finished is lost.
TEST(SaveEvents, KilledWhileTheSaveIsBusyNothingEarnedIsLost) { KillWhilePlaying(SaveState::Busy, 15, "busy"); }
TEST(SaveEvents, KilledWhileTheDiskIsFullNothingEarnedIsLost) { KillWhilePlaying(SaveState::DiskFull, 15, "full"); }

// Skin selections on the main menu's skins panel, killed at random moments:
// a selection clears the old item's flag, sets the new one's and the kind's
// index together, so every reopened save has one selected background and
// its index names it.
[[noreturn]] void SelectSkins(const std::string& dir, int fd) {
  rt::Log::SetConsole(false);
  GameManager::Instance = nullptr;
  rt::RuntimeConfig config;
  config.settings.Load(rt::AssetPath("settings.json"));
  config.dataDir = dir;
  rt::Runtime runtime(std::move(config));
  rt::HeadlessDriver driver(runtime);
  rt::KeyValueStore& store = runtime.store();
  for (int id = 1; id <= 3; ++id)
    if (!store.HasKey(SaveKeys::SkinOwned(SaveKeys::BG, id))) store.SetInt(SaveKeys::SkinOwned(SaveKeys::BG, id), 1);
  rt::UiSystem::Install(runtime);
  RegisterScreens(runtime);
  runtime.LoadScreen("MainMenu");
  MainMenu* menu = nullptr;
  if (!driver.RunUntil([&] { return (menu = runtime.FindComponent<MainMenu>()) && menu->started(); }, 2)) _exit(5);
  menu->OnPanel(1);
  driver.Frames(2);
  BGBranchSpin* skins = runtime.FindComponent<BGBranchSpin>(true);
  if (!skins || skins->Items(Spin_Item::BG).size() < 3) _exit(6);
  const Message ready{kReady, 1}, begin{kSelect, 0}, done{kSelect, 1};
  if (write(fd, &ready, sizeof ready) != sizeof ready) _exit(4);
  for (int round = 0;; ++round) {
    if (write(fd, &begin, sizeof begin) != sizeof begin) _exit(4);
    skins->Items(Spin_Item::BG)[static_cast<size_t>(1 + round % 2)]->SelectItem();
    if (write(fd, &done, sizeof done) != sizeof done) _exit(4);
  }
}

TEST(SaveEvents, AKilledSkinSelectionKeepsOneSelectedItemAndItsIndex) {
  rt::Log::SetConsole(false);
  const fs::path dir = fs::temp_directory_path() / ("sf-save-skins-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> delayUs(0, 25000);
  int kills = 0, interrupted = 0, selections = 0;
  for (int round = 0; round < 16; ++round) {
    pid_t child = 0;
    int pipefd[2];
    Message m{};
    ASSERT_NO_FATAL_FAILURE(StartAndKill([&](int fd) { SelectSkins(dir.string(), fd); }, delayUs(rng), child, pipefd, m));
    ++kills;
    Message last = m;
    while (read(pipefd[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
      selections += m.done && m.kind == kSelect;
      last = m;
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (!last.done) ++interrupted;
    rt::KeyValueStore save;
    ASSERT_TRUE(save.Open((dir / "progress.db").string()));
    int selected = 0, selectedId = 0;
    for (int id = 1; id <= 9; ++id)
      if (save.GetInt(SaveKeys::SkinSelect(SaveKeys::BG, id)) == 1) ++selected, selectedId = id;
    SCOPED_TRACE("kill " + std::to_string(kills));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(save.GetInt(SaveKeys::BG), selectedId - 1);
  }
  std::printf("skin selections: kills %d, selections interrupted %d, saves checked %d, selections made %d\n", kills,
              interrupted, kills, selections);
  EXPECT_GT(selections, 0);
  fs::remove_all(dir);
}

// A save found damaged: the player reads it once, in the game's words, on
// whatever screen comes first; it goes on OK or by itself, and the next
// screens don't show it again.
TEST(SaveNoticeCard, ADamagedSaveIsToldOnceAndGoesByItselfOrOnOk) {
  rt::Log::SetConsole(false);
  const fs::path dir = fs::temp_directory_path() / ("sf-save-notice-" + std::to_string(getpid()));
  for (bool tapOk : {true, false}) {
    SCOPED_TRACE(tapOk ? "closed with OK" : "left alone");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "progress.db", std::ios::binary) << std::string(3000, 'x');
    GameManager::Instance = nullptr;
    rt::RuntimeConfig config;
    config.settings.Load(rt::AssetPath("settings.json"));
    config.dataDir = dir.string();
    rt::Runtime runtime(std::move(config));
    rt::HeadlessDriver driver(runtime);
    RegisterScreens(runtime);
    runtime.LoadScreen("MainMenu");
    driver.Frames(3);
    SaveNotice* notice = SaveNotice::Instance.get();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->showing());
    EXPECT_EQ(notice->Message->text, SaveNotice::Words(rt::KeyValueStore::Notice::Recovered, 0));
    EXPECT_EQ(notice->Message->text.find('/'), std::string::npos) << "no paths for the player";
    if (tapOk) {
      ASSERT_TRUE(notice->Card->GetComponent<rt::Button>()->Click());
    } else {
      driver.RunFor(notice->Seconds + 0.5f);
    }
    EXPECT_FALSE(notice->showing());
    runtime.LoadScreen("MainMenu");
    driver.Frames(3);
    ASSERT_EQ(SaveNotice::Instance.get(), notice) << "kept across screens";
    EXPECT_FALSE(notice->showing()) << "told once";
    GameManager::Instance = nullptr;
  }
  fs::remove_all(dir);
}

// The notice sits in the top bar: on the menu and in play, on a phone and a
// tablet, it covers no button and no part of the board, and a tap anywhere
// else goes past it.
TEST(SaveNoticeCard, TheNoticeCoversNoButtonNorTheBoardAndTakesOnlyItsOwnTaps) {
  rt::Log::SetConsole(false);
  const fs::path dir = fs::temp_directory_path() / ("sf-save-notice-place-" + std::to_string(getpid()));
  const rt::Vec2 sizes[] = {{1080, 1920}, {1536, 2048}};
  for (const char* screen : {"MainMenu", "GamePlay"}) {
    for (rt::Vec2 size : sizes) {
      SCOPED_TRACE(std::string(screen) + " " + std::to_string(size.x) + "x" + std::to_string(size.y));
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::ofstream(dir / "progress.db", std::ios::binary) << std::string(3000, 'x');
      GameManager::Instance = nullptr;
      SaveNotice::Instance = nullptr;
      rt::RuntimeConfig config;
      config.settings.Load(rt::AssetPath("settings.json"));
      config.dataDir = dir.string();
      rt::Runtime runtime(std::move(config));
      rt::HeadlessDriver driver(runtime);
      rt::AddPhysics(runtime);
      LevelBuilder::Install(runtime);
      RegisterScreens(runtime);
      rt::UiSystem& ui = rt::UiSystem::Install(runtime);
      rt::Device::Of(runtime).SetScreenSize(size);
      SharedObjects::EnsureGameManager(runtime);
      runtime.LoadScreen(screen);
      driver.Frames(30);
      SaveNotice* notice = SaveNotice::Instance.get();
      ASSERT_TRUE(notice && notice->showing());
      const rt::Rect card = notice->Card->GetComponent<rt::RectTransform>()->pixelBounds();
      auto apart = [](const rt::Rect& a, const rt::Rect& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      };
      EXPECT_GE(card.y, 0);
      EXPECT_GE(card.x, 0);
      EXPECT_LE(card.x + card.w, size.x);
      int buttons = 0;
      for (rt::Button* b : runtime.FindComponents<rt::Button>()) {
        const rt::RectTransform* r = b->object().GetComponent<rt::RectTransform>();
        if (!r || b->object().IsDescendantOf(&notice->object())) continue;
        ++buttons;
        EXPECT_TRUE(apart(card, r->pixelBounds())) << b->object().name();
      }
      EXPECT_GT(buttons, 2);
      if (std::string(screen) == "GamePlay") {
        // The board's view starts the top bar's band below the safe area's top.
        const rt::Rect safe = rt::Device::Of(runtime).safeArea();
        const float safeTop = size.y - (safe.y + safe.h);
        const float scale = notice->object().GetComponent<rt::Canvas>()->scaleFactor();
        const float boardTop = safeTop + runtime.settings().Float("play.view.top", 210) * scale;
        EXPECT_LE(card.y + card.h, boardTop + 0.5f);
        const rt::Rect boardPx{0, boardTop, size.x, 50};
        // A tap on the board's top row is the board's, not the notice's.
        rt::Object* hit = ui.HitTest({boardPx.x + boardPx.w / 2, boardPx.y + 20});
        EXPECT_TRUE(!hit || !hit->IsDescendantOf(&notice->object())) << hit->name();
      }
      GameManager::Instance = nullptr;
    }
  }
  SaveNotice::Instance = nullptr;
  fs::remove_all(dir);
}

}  // namespace
