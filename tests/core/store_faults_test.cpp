// A save that can't be opened as it is, by fault class: busy, read-only,
// damaged, empty, another program's database. Each is opened by a child
// process (as an ordinary user when the tests run as root, so that file
// modes hold), which reports what the store did; the parent checks what
// became of the file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;
using Notice = rt::KeyValueStore::Notice;

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void MakeSave(const std::string& file, int keys = 2) {
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  s.SetInt("CoinCounter", 1250);
  s.SetString("lastClaimTime", "2026-12-22 10:00:00");
  for (int i = 2; i < keys; ++i) s.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
}

void Sql(sqlite3* db, const char* sql) {
  char* msg = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
}

// What the child saw.
struct Report {
  bool ran = false, opened = false, saving = false, unprivileged = true;
  Notice notice = Notice::None;
  int recovered = 0, coins = -1, afterWrite = -1;
  std::string claim, log;
};

// Opens the store in a child process (dropping root first when asked) and
// writes once after opening.
Report OpenInChild(const std::string& file, bool unprivileged, float busySeconds) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fd[0]);
    std::ostringstream out;
    bool dropped = true;
    if (unprivileged && geteuid() == 0) dropped = setgid(65534) == 0 && setuid(65534) == 0;
    rt::Log::SetConsole(false);
    rt::LogCapture log;
    rt::KeyValueStore s;
    const bool opened = s.Open(file, busySeconds);
    const int coins = s.GetInt("CoinCounter", -1);
    const std::string claim = s.GetString("lastClaimTime");
    s.SetInt("afterOpen", 7);
    std::string lines;
    for (const std::string& l : log.lines()) lines += l + "\n";
    out << dropped << ' ' << opened << ' ' << s.saving() << ' ' << static_cast<int>(s.notice()) << ' '
        << s.recoveredKeys() << ' ' << coins << ' ' << s.GetInt("afterOpen") << ' ' << claim.size() << ' ' << claim
        << lines;
    const std::string text = out.str();
    if (write(fd[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fd[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Report r;
  std::istringstream in(text);
  int notice = 0;
  size_t claimSize = 0;
  in >> r.unprivileged >> r.opened >> r.saving >> notice >> r.recovered >> r.coins >> r.afterWrite >> claimSize;
  in.get();
  r.claim.resize(claimSize);
  in.read(r.claim.data(), static_cast<std::streamsize>(claimSize));
  r.log.assign(std::istreambuf_iterator<char>(in), {});
  r.notice = static_cast<Notice>(notice);
  r.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !text.empty();
  return r;
}

// Another program holding the save: a process that locks it exclusively
// until it is let go, or for a given time.
class Holder {
 public:
  bool Hold(const std::string& file, int forMs,
            const char* sql = "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv") {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      sqlite3* db = nullptr;
      if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        _exit(2);
      if (write(ready[1], "x", 1) != 1) _exit(3);
      if (forMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(forMs));
      } else {
        char c;
        while (read(release_[0], &c, 1) > 0) {
        }
      }
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char c = 0;
    const bool ok = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    return ok;
  }
  void Release() {
    if (pid_ <= 0) return;
    close(release_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  ~Holder() { Release(); }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

// Junk over the fourth page of a save made with MakeSave(file, 400).
void Damage(const std::string& file) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(4096 * 3);
  const std::string junk(3000, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

class StoreFaults : public ::testing::Test {
 protected:
  StoreFaults() {
    rt::Log::SetConsole(false);
    dir = fs::temp_directory_path() / ("sf-faults-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::all);  // the child may run as an ordinary user
    file = (dir / "progress.db").string();
  }
  ~StoreFaults() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::string file;
};

TEST_F(StoreFaults, EachClassIsToldApartAndNoSaveIsLost) {
  struct Case {
    const char* label;
    std::function<void(const std::string& file, const fs::path& dir)> make;
    bool unprivileged;     // the child opens as an ordinary user
    bool holdLock;         // the parent holds the file locked while the child opens it...
    int releaseAfterMs;    // ...letting go after this long (0: not before the child is done)
    bool saving;           // writes go to the file afterwards
    Notice notice;
    const char* logSays;   // one store line that says this (nullptr: no store line)
    bool fileLeftAsItIs;   // the save's bytes are unchanged
    const char* movedTo;   // the suffix it was moved to, or nullptr
    int coins;             // what the run reads as the balance (-1: none)
  };
  auto save = [](const std::string& f, const fs::path&) { MakeSave(f); };
  const Case cases[] = {
      {"held by another program for a moment", save, false, true, 300, true, Notice::None, nullptr, false, nullptr,
       1250},
      {"held by another program throughout", save, false, true, 0, false, Notice::NotSaved,
       "is in use by another program", true, nullptr, 1250},
      {"read-only file", [](const std::string& f, const fs::path&) {
         MakeSave(f);
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }, true, false, 0, false, Notice::NotSaved, "can't be written (read-only file)", true, nullptr, 1250},
      {"read-only folder", [](const std::string& f, const fs::path& d) {
         MakeSave(f);
         fs::permissions(f, fs::perms::all);
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       }, true, false, 0, false, Notice::NotSaved, "can't be written (read-only folder)", true, nullptr, 1250},
      {"not a database at all", [](const std::string& f, const fs::path&) {
         std::ofstream(f, std::ios::binary) << "this is not a database, just some bytes" << std::string(5000, 'x');
       }, false, false, 0, true, Notice::Recovered, "is damaged", false, ".damaged-1", -1},
      {"empty file", [](const std::string& f, const fs::path&) { std::ofstream{f}; }, false, false, 0, true,
       Notice::None, "is empty", false, ".empty-1", -1},
      {"another program's database", [](const std::string& f, const fs::path&) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         Sql(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('mine')");
         sqlite3_close(db);
       }, false, false, 0, true, Notice::None, "is not a save of this game", false, ".foreign-1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    c.make(file, dir);
    Holder holder;
    if (c.holdLock) {
      ASSERT_TRUE(holder.Hold(file, c.releaseAfterMs));
    }
    const std::string before = Bytes(file);
    const Report r = OpenInChild(file, c.unprivileged, c.holdLock && c.releaseAfterMs == 0 ? 0.3f : 5.0f);
    ASSERT_TRUE(r.ran);
    if (!r.unprivileged) GTEST_SKIP() << "cannot open as an ordinary user here";
    EXPECT_EQ(r.opened, c.saving);
    EXPECT_EQ(r.saving, c.saving);
    EXPECT_EQ(r.notice, c.notice);
    EXPECT_EQ(r.coins, c.coins);
    if (c.coins > 0) {
      EXPECT_EQ(r.claim, "2026-12-22 10:00:00");
    }
    EXPECT_EQ(r.afterWrite, 7) << "the run goes on, in memory if it must";
    if (c.logSays) {
      EXPECT_NE(r.log.find(c.logSays), std::string::npos) << r.log;
      EXPECT_EQ(r.log.find("Store: "), r.log.rfind("Store: ")) << "one store line: " << r.log;
    } else {
      EXPECT_EQ(r.log.find("Store: "), std::string::npos) << r.log;
    }
    holder.Release();
    if (c.fileLeftAsItIs) {
      EXPECT_EQ(Bytes(file), before) << "the save is untouched";
    }
    for (const char* kind : {".damaged-1", ".empty-1", ".foreign-1"})
      EXPECT_EQ(fs::exists(file + kind), c.movedTo && std::strcmp(c.movedTo, kind) == 0) << kind;
    if (c.movedTo) {
      EXPECT_EQ(Bytes(file + c.movedTo), before) << "the moved copy is kept as it was";
    }
  }
}

// A damaged page loses the rows on it, not the save: every other key comes
// back, with its value, into the fresh store, and the player is told once.
TEST_F(StoreFaults, ADamagedSaveGivesBackEveryKeyThatCanStillBeRead) {
  MakeSave(file, 400);
  Damage(file);
  rt::LogCapture log;
  rt::KeyValueStore s;
  EXPECT_TRUE(s.Open(file));
  EXPECT_EQ(s.notice(), Notice::Recovered);
  EXPECT_EQ(log.Count("Store: "), 1u);
  EXPECT_TRUE(log.Contains("is damaged"));
  EXPECT_TRUE(fs::exists(file + ".damaged-1"));
  const int recovered = s.recoveredKeys();
  EXPECT_GT(recovered, 300) << "one page holds a few rows only";
  EXPECT_LT(recovered, 400);
  EXPECT_TRUE(log.Contains("recovered " + std::to_string(recovered) + " keys"));
  int found = 0;
  for (int i = 2; i < 400; ++i) {
    const std::string key = "key" + std::to_string(i);
    if (!s.HasKey(key)) continue;
    ++found;
    EXPECT_EQ(s.GetString(key), std::string(200, char('a' + i % 26))) << key;
  }
  EXPECT_EQ(found + s.HasKey("CoinCounter") + s.HasKey("lastClaimTime"), recovered);
  s.SetInt("after", 1);
  s.Close();
  rt::KeyValueStore again;
  EXPECT_TRUE(again.Open(file));
  EXPECT_EQ(again.notice(), Notice::None);
  EXPECT_EQ(again.GetInt("after"), 1);
}

// Another program starts writing while the game runs and keeps at it: the
// first write that can't wait it out moves the run to memory with one line,
// and that write, and a group of writes after it, still land there, and in
// the side file beside the save, which the next start merges once.
TEST_F(StoreFaults, AFileThatStopsTakingWritesMidRunLeavesTheRunInMemory) {
  MakeSave(file);
  rt::LogCapture log;
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file, 0.2f));
  Holder holder;
  ASSERT_TRUE(holder.Hold(file, 0, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES('theirs', 0, 1, NULL)"));
  s.SetInt("CoinCounter", 1300);
  EXPECT_FALSE(s.saving());
  EXPECT_EQ(s.notice(), Notice::NotSaved);
  EXPECT_EQ(s.GetInt("CoinCounter"), 1300);
  EXPECT_EQ(s.GetString("lastClaimTime"), "2026-12-22 10:00:00") << "the run keeps what it had";
  {
    rt::KeyValueStore::Transaction tx(s);
    s.SetInt("Item0", 3);
    s.SetInt("CoinCounter", 300);
    tx.LogAfterCommit("bought");
    EXPECT_TRUE(tx.Commit());
  }
  EXPECT_EQ(s.GetInt("Item0"), 3);
  EXPECT_TRUE(log.Contains("bought"));
  EXPECT_EQ(log.Count("Store: "), 1u);
  EXPECT_TRUE(log.Contains("can't take writes any more"));
  holder.Release();
  s.Close();
  EXPECT_TRUE(fs::exists(file + ".pending"));
  rt::KeyValueStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("CoinCounter"), 300) << "what the run earned, merged at the next start";
  EXPECT_EQ(again.GetInt("Item0"), 3);
  EXPECT_FALSE(fs::exists(file + ".pending")) << "merged once";
  again.SetInt("CoinCounter", 5);
  again.Close();
  rt::KeyValueStore third;
  ASSERT_TRUE(third.Open(file));
  EXPECT_EQ(third.GetInt("CoinCounter"), 5);
}

// Storage that keeps nothing past the run (the browser's refused or full):
// the store is told, the player hears NotSaved once, writes go on landing,
// and a damaged save's notice is not replaced by it.
TEST_F(StoreFaults, StorageThatKeepsNothingPastTheRunIsToldAsNotSaved) {
  MakeSave(file);
  rt::LogCapture log;
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  ASSERT_EQ(s.notice(), Notice::None);
  s.ReportNotKept("IndexedDB is full");
  s.ReportNotKept("IndexedDB is full");
  EXPECT_EQ(s.notice(), Notice::NotSaved);
  EXPECT_EQ(log.Count("Store: "), 1u);
  EXPECT_TRUE(log.Contains("IndexedDB is full"));
  s.SetInt("CoinCounter", 1300);
  EXPECT_EQ(s.GetInt("CoinCounter"), 1300);
  s.Close();

  // Told before the save is opened (the browser's page knows first).
  rt::KeyValueStore early;
  early.ReportNotKept("this browser has no IndexedDB");
  ASSERT_TRUE(early.Open((dir / "early.db").string()));
  EXPECT_EQ(early.notice(), Notice::NotSaved);

  const std::string other = (dir / "damaged.db").string();
  MakeSave(other, 400);
  Damage(other);
  rt::KeyValueStore recovered;
  recovered.Open(other);
  ASSERT_EQ(recovered.notice(), Notice::Recovered);
  recovered.ReportNotKept("IndexedDB is full");
  EXPECT_EQ(recovered.notice(), Notice::Recovered) << "the notice already raised stays";
}

// Values another program stored beyond what the game holds read clamped, with
// one line per key however often they are read.
TEST_F(StoreFaults, IntegersBeyondTheGamesRangeReadClampedWithOneLine) {
  MakeSave(file);
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Sql(db, "UPDATE kv SET ival = 1099511627776 WHERE key = 'CoinCounter';"
            "INSERT INTO kv VALUES('Item0', 0, -99999999999, NULL)");
    sqlite3_close(db);
  }
  rt::LogCapture log;
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.GetInt("CoinCounter"), INT_MAX);
    EXPECT_EQ(s.GetInt("Item0"), INT_MIN);
  }
  EXPECT_EQ(log.Count("more than the game can hold"), 2u);
  EXPECT_TRUE(log.Contains("\"CoinCounter\" holds 1099511627776"));
}

}  // namespace

namespace {

// Rows of `key` in the save's table.
int RowsOf(const std::string& file, const char* key) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM kv WHERE key = ?1", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
  const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

}  // namespace

// A save another program wrote with a table of its own making (no key
// constraint, no column types) and values of other storage types: each is
// read for what it means, and a write never leaves less than was there.
TEST_F(StoreFaults, OtherStorageTypesAndAMissingKeyConstraintReadForWhatTheyMean) {
  {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Sql(db, "CREATE TABLE kv(key, kind, ival, sval);"
            "INSERT INTO kv VALUES('Item0', 0, '1100', NULL);"               // a number as text
            "INSERT INTO kv VALUES('Item1', 0, 1100.0, NULL);"               // as a real
            "INSERT INTO kv VALUES('Item2', 0, 41.6, NULL);"                 // a real with a fraction
            "INSERT INTO kv VALUES('Item3', 0, CAST('42' AS BLOB), NULL);"   // as a blob
            "INSERT INTO kv VALUES('CoinCounter', 1, NULL, '1250');"         // as a text key
            "INSERT INTO kv VALUES('Coins', 0, NULL, NULL);"                 // nothing at all
            "INSERT INTO kv VALUES('Music', NULL, 1, NULL);"                 // no kind
            "INSERT INTO kv VALUES('Unlock_LevelsStrips', 0, 3, NULL);"      // a key twice: the last row holds
            "INSERT INTO kv VALUES('Unlock_LevelsStrips', 0, 7, NULL);"
            "INSERT INTO kv VALUES('lastClaimTime', 1, NULL, '12/20/2024 15:41:07')");
    sqlite3_close(db);
  }
  rt::LogCapture log;
  {
    rt::KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    EXPECT_TRUE(s.saving());
    struct Case {
      const char* key;
      int fallback;
      int reads;
    };
    const Case cases[] = {
        {"Item0", 0, 1100}, {"Item1", 0, 1100}, {"Item2", 0, 42},    {"Item3", 0, 42},
        {"CoinCounter", 0, 1250}, {"Coins", 9, 9}, {"Music", 0, 1}, {"Unlock_LevelsStrips", 0, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(s.GetInt(c.key, c.fallback), c.reads) << c.key;
    EXPECT_EQ(s.GetString("lastClaimTime"), "12/20/2024 15:41:07");
    EXPECT_TRUE(log.Contains("had no key constraint; restored it"));
    EXPECT_TRUE(log.Contains("\"Item2\" is stored as a real; read as 42")) << "one line for each key read so";
    // Earning on top of what was there.
    s.SetInt("Item0", s.GetInt("Item0") + 3);
    s.SetInt("Unlock_LevelsStrips", s.GetInt("Unlock_LevelsStrips") + 1);
  }
  EXPECT_EQ(RowsOf(file, "Unlock_LevelsStrips"), 1) << "one row a key again";
  rt::KeyValueStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("Item0"), 1103);
  EXPECT_EQ(again.GetInt("Unlock_LevelsStrips"), 8);
  EXPECT_EQ(again.GetInt("CoinCounter"), 1250);
}

// Two copies of the game on one data folder: the one that came first owns the
// save; the second neither moves aside the file the first has only just made
// nor writes over it: it plays on a read copy, says so, keeps what it earns
// beside the save and writes it once the first copy has let go.
TEST_F(StoreFaults, ASecondCopyOfTheGameNeverThrowsAwayTheFirstOnesSave) {
  rt::LogCapture log;
  // The first copy, at the moment it has made its file and written nothing yet.
  const int first = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(first, 0);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  std::ofstream{file};
  rt::KeyValueStore second;
  EXPECT_FALSE(second.Open(file, 0.2f));
  EXPECT_FALSE(second.saving());
  EXPECT_EQ(second.notice(), Notice::NotSaved);
  EXPECT_TRUE(log.Contains("in use by another copy of the game"));
  EXPECT_FALSE(fs::exists(file + ".empty-1")) << "the first copy's file stays where it is";
  second.SetInt("Item0", 3);
  EXPECT_FALSE(second.TryAgain()) << "not while the first copy owns the save";
  // The first copy writes its coins and ends.
  {
    ::close(first);
    rt::KeyValueStore firstCopy;
    ASSERT_TRUE(firstCopy.Open(file));
    firstCopy.SetInt("CoinCounter", 150);
    EXPECT_FALSE(second.TryAgain()) << "still owned";
  }
  EXPECT_TRUE(second.TryAgain());
  EXPECT_TRUE(second.saving());
  EXPECT_EQ(second.GetInt("CoinCounter"), 150) << "the first copy's coins are there";
  EXPECT_EQ(second.GetInt("Item0"), 3) << "and the second copy's earnings";
  second.SetInt("Item1", 1);
  second.Close();
  rt::KeyValueStore after;
  ASSERT_TRUE(after.Open(file));
  EXPECT_EQ(after.GetInt("CoinCounter"), 150);
  EXPECT_EQ(after.GetInt("Item0"), 3);
  EXPECT_EQ(after.GetInt("Item1"), 1);
  EXPECT_FALSE(fs::exists(file + ".pending"));
}

// A disk that fills up mid-run and frees again: play goes on in memory, what
// is earned meanwhile is written as soon as the file takes it, within the run.
TEST_F(StoreFaults, EarningsMadeWhileTheDiskIsFullAreWrittenOnceItTakesThemAgain) {
  MakeSave(file);
  rt::LogCapture log;
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  s.SimulateFullDisk(true);
  s.SetString("big", std::string(20000, 'x'));
  EXPECT_FALSE(s.saving());
  EXPECT_TRUE(s.waitingForFile());
  EXPECT_EQ(s.notice(), Notice::NotSaved);
  {
    rt::KeyValueStore::Transaction win(s);
    s.SetInt("CoinCounter", s.GetInt("CoinCounter") + 50);
    s.SetInt("Unlock_LevelsStrips", 1);
    EXPECT_TRUE(win.Commit());
  }
  EXPECT_FALSE(s.TryAgain()) << "still full";
  EXPECT_TRUE(fs::exists(file + ".pending"));
  s.SimulateFullDisk(false);
  EXPECT_TRUE(s.TryAgain());
  EXPECT_TRUE(s.saving());
  EXPECT_FALSE(fs::exists(file + ".pending"));
  EXPECT_EQ(log.Count("takes writes again"), 1u);
  s.Close();
  rt::KeyValueStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("CoinCounter"), 1300);
  EXPECT_EQ(again.GetInt("Unlock_LevelsStrips"), 1);
  EXPECT_EQ(again.GetString("big").size(), 20000u);
}

// Another program holds the save so tightly at the start that it can't be
// read as it stands (only its file, without the log, or nothing): what the
// run keeps beside the save is merged only where it adds (a key the save
// lacks, a larger number), never over more with less.
TEST_F(StoreFaults, ARunThatCouldNotReadTheSaveNeverMergesLessOverIt) {
  MakeSave(file);
  {
    rt::KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    s.SetInt("Unlock_LevelsStrips", 5);
    s.SetInt("Item0", 3);
  }
  {
    Holder holder;
    ASSERT_TRUE(holder.Hold(file, 0));
    rt::KeyValueStore s;
    EXPECT_FALSE(s.Open(file, 0.1f));
    // What it could read came from the file alone, which may lag behind its log.
    s.SetInt("Unlock_LevelsStrips", 1);  // a level won from a fresh start
    s.SetInt("Item0", 9);
    s.SetInt("CoinCounter", 50);
    s.SetString("lastClaimTime", "2027-01-02 10:00:00");
    s.SetInt("Item1", 3);
    holder.Release();
  }
  rt::KeyValueStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("Unlock_LevelsStrips"), 5) << "never less than the save held";
  EXPECT_EQ(again.GetInt("CoinCounter"), 1250);
  EXPECT_EQ(again.GetString("lastClaimTime"), "2026-12-22 10:00:00");
  EXPECT_EQ(again.GetInt("Item0"), 9) << "more is kept";
  EXPECT_EQ(again.GetInt("Item1"), 3) << "and what the save lacked";
  EXPECT_FALSE(fs::exists(file + ".pending"));
}
