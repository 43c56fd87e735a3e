/*
 * Exercises the key-value store against real files in a temporary folder made for the running
 * test. A test opens a store by path, writes to it, and often opens the same path with a second
 * store to see what reached the file. The rest covers a killed process, nested groups of writes,
 * damaged files and a folder that doesn't exist, where the store has to stay usable even when the
 * file can't be.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "platform/core/key_value_store.h"

namespace {

namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests running side by side don't
  // share a file. Process ids get reused, so leftovers under the same name are removed before the
  // folder is made.
  StoreTest() {
    rt::Log::SetConsole(false);
    dir = fs::temp_directory_path() / ("sf-store-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "progress.db").string();
  }
  // Runs after the test body has returned, so stores declared in the body are already destroyed
  // when their folder goes.
  ~StoreTest() override { fs::remove_all(dir); }
  fs::path dir;
  std::string file;
};

TEST_F(StoreTest, IntegersAndStringsWithDefaultsAndDelete) {
  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  EXPECT_EQ(s.GetInt("CoinCounter"), 0);
  // The default stands in only for a missing key: here 7 comes back, while Item0, once stored as
  // -3, is read below with a default of 5 and still gives -3.
  EXPECT_EQ(s.GetInt("CoinCounter", 7), 7);
  EXPECT_EQ(s.GetString("lastClaimTime", "never"), "never");
  s.SetInt("CoinCounter", 1250);
  s.SetString("lastClaimTime", "2026-12-22 10:00:00");
  s.SetInt("Item0", -3);
  EXPECT_EQ(s.GetInt("CoinCounter"), 1250);
  EXPECT_EQ(s.GetInt("Item0", 5), -3);
  EXPECT_EQ(s.GetString("lastClaimTime"), "2026-12-22 10:00:00");
  EXPECT_EQ(s.GetInt("lastClaimTime", 9), 9);  // a string key read as an integer gives the default
  s.DeleteKey("lastClaimTime");
  EXPECT_FALSE(s.HasKey("lastClaimTime"));
  // If the key were pasted into a statement as text, its quote would end the literal and the rest
  // would run as SQL. It has to come back as an ordinary key.
  s.SetString("key with 'quotes'; DROP TABLE kv; --", "v");
  EXPECT_EQ(s.GetString("key with 'quotes'; DROP TABLE kv; --"), "v");
  s.Close();
  rt::KeyValueStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("CoinCounter"), 1250);
  EXPECT_EQ(again.GetInt("Item0"), -3);
}

// The child writes without end and sends each index through the pipe only after both writes for it
// have returned. The parent kills it partway and expects to find all the acknowledged writes in
// the file. SIGKILL can't be caught, so no destructor or Close gets to run in the child.
TEST_F(StoreTest, EveryWriteOfAProcessKilledMidLoopIsKept) {
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  // The fork comes before any store is open, because an SQLite connection must not be carried into
  // a child process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    rt::KeyValueStore s;
    if (!s.Open(file)) _exit(3);
    for (int i = 0;; ++i) {
      s.SetInt("k" + std::to_string(i), i * 7);
      s.SetString("s" + std::to_string(i), "v" + std::to_string(i));
      // Tell the parent this write has returned.
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(4);
    }
  }
  // The parent has to give up its copy of the write end, or the draining loop below would never
  // see end of file and would block after the child's death.
  close(pipefd[1]);
  int last = -1, v;
  while (last < 150 && read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
  kill(child, SIGKILL);
  // Writes acknowledged after `last` was read may also have landed; drain them.
  while (read(pipefd[0], &v, sizeof v) == sizeof v) last = v;
  close(pipefd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // Tells a real kill from an early exit: a child that failed to open the store or to write to the
  // pipe leaves through _exit, and then this fails.
  ASSERT_TRUE(WIFSIGNALED(status));

  rt::KeyValueStore s;
  ASSERT_TRUE(s.Open(file));
  // The last acknowledged index is included: if it is 150, k150 must hold 1050 and s150 must hold
  // "v150". The default of -1 matters for k0, whose right value is 0, the same as a missing key
  // would otherwise give.
  for (int i = 0; i <= last; ++i) {
    ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i * 7) << i;
    ASSERT_EQ(s.GetString("s" + std::to_string(i)), "v" + std::to_string(i)) << i;
  }
}

// A group of writes lands whole at its commit or not at all, and its log
// lines come only once it has landed.
TEST_F(StoreTest, AGroupOfWritesLandsWholeOrNotAtAll) {
  struct Case {
    const char* label;
    bool commitInner;  // the inner group (nested in the outer one)
    bool commitOuter;
    bool lands;
  };
  // Only the first row lands. In the third the outer group does call Commit, but the abandoned
  // inner group makes it return false and takes the outer writes down too.
  const Case cases[] = {
      {"both committed", true, true, true},
      {"outer left uncommitted", true, false, false},
      {"inner left uncommitted", false, true, false},
      {"neither", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case needs a new store, or values landed by the first would show up in the others.
    // Removing a file that isn't there yet is no error.
    fs::remove(file);
    rt::LogCapture log;
    {
      rt::KeyValueStore s;
      ASSERT_TRUE(s.Open(file));
      // Written outside the groups, so it is already stored when the inner group deletes it; a
      // group that doesn't land must bring it back.
      s.SetInt("before", 1);
      // Stays false when the outer group is never committed, which is what the check against lands
      // expects for those rows.
      bool outerResult = false;
      {
        rt::KeyValueStore::Transaction outer(s);
        EXPECT_TRUE(s.inTransaction());
        s.SetInt("Unlock_LevelsStrips", 4);
        outer.LogAfterCommit("unlocked 4");
        {
          rt::KeyValueStore::Transaction inner(s);
          s.SetInt("CoinCounter", 550);
          s.SetString("lastClaimTime", "now");
          s.DeleteKey("before");
          inner.LogAfterCommit("paid 50");
          EXPECT_EQ(s.GetInt("CoinCounter"), 550) << "a group reads its own writes";
          if (c.commitInner) {
            EXPECT_TRUE(inner.Commit());
          }
        }
        // The inner group is over by now, committed or not, so this also shows that an inner
        // commit alone doesn't release its lines.
        EXPECT_FALSE(log.Contains("unlocked") || log.Contains("paid")) << "nothing is told before the commit";
        if (c.commitOuter) outerResult = outer.Commit();
      }
      EXPECT_FALSE(s.inTransaction());
      EXPECT_EQ(outerResult, c.lands);
      EXPECT_EQ(log.Count("unlocked 4") + log.Count("paid 50"), c.lands ? 2u : 0u);
    }
    // Opened once the first store is gone, so what it reads comes from the file.
    rt::KeyValueStore again;
    ASSERT_TRUE(again.Open(file));
    EXPECT_EQ(again.GetInt("Unlock_LevelsStrips"), c.lands ? 4 : 0);
    EXPECT_EQ(again.GetInt("CoinCounter"), c.lands ? 550 : 0);
    EXPECT_EQ(again.GetString("lastClaimTime"), c.lands ? "now" : "");
    EXPECT_EQ(again.HasKey("before"), !c.lands);
    // Writes after a group are plain single writes again.
    again.SetInt("after", 2);
    EXPECT_EQ(again.GetInt("after"), 2);
  }
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideWithOneLogLineAndAFreshStoreIsUsed) {
  {
    std::ofstream out(file, std::ios::binary);
    out << "this is not a database, just some bytes that happen to be here" << std::string(5000, 'x');
  }
  rt::LogCapture log;
  rt::KeyValueStore s;
  EXPECT_TRUE(s.Open(file));
  EXPECT_EQ(log.Count("Store: "), 1u);
  EXPECT_TRUE(log.Contains("damaged"));
  EXPECT_TRUE(fs::exists(file + ".damaged-1"));
  s.SetInt("Coins", 5);
  EXPECT_EQ(s.GetInt("Coins"), 5);
}

TEST_F(StoreTest, ACorruptedPageIsFoundOnOpen) {
  {
    rt::KeyValueStore s;
    ASSERT_TRUE(s.Open(file));
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  // Scribble over the second page, past the file header.
  {
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the file and leave an empty one to test.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // The 400 values of 200 characters take at least 80,000 bytes, so the junk at 4096 to 7095
    // falls inside the file. The start of the file still looks like a database, so the damage has
    // to be found further in.
    f.seekp(4096);
    std::string junk(3000, '\xA5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  rt::LogCapture log;
  rt::KeyValueStore s;
  s.Open(file);
  EXPECT_TRUE(log.Contains("damaged"));
  s.SetInt("after", 1);
  EXPECT_EQ(s.GetInt("after"), 1);
}

TEST_F(StoreTest, AnUnusableFolderFallsBackToMemory) {
  rt::LogCapture log;
  rt::KeyValueStore s;
  // Open reports false because the parent folders don't exist, yet the same store object goes on
  // taking writes and reading them back.
  EXPECT_FALSE(s.Open((dir / "missing" / "sub" / "progress.db").string()));
  EXPECT_TRUE(log.Contains("in memory"));
  s.SetInt("x", 3);
  EXPECT_EQ(s.GetInt("x"), 3);
}

}  // namespace
