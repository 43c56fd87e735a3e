// The input journal: a session recorded with --record (autoplay's taps, a
// power, a win) replays with --replay alone to the same screen and saved
// keys; a replay that ends differently says how and fails; a broken journal
// is refused with one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/ui/input_journal.h"
#include "platform/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;

// What one run of the game left behind. The code stays -1 unless the command exited normally, so
// that case can't be taken for 0, 1 or 2, the codes these tests expect.
struct Result {
  int code = -1;
  std::string out, err;
};

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Tests within one process
    // share the name, so the folder is cleared before each test as well as after it.
    dir = fs::temp_directory_path() / ("sf-journal-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The shell splits the flags at spaces, so a path with a space in it would arrive as two
  // arguments. Both streams go to files that the next Run overwrites, so they are read into the
  // Result before returning.
  Result Run(const std::string& flags) {
    const std::string command = std::string(SF_GAME_BINARY) + " " + flags + " > " + (dir / "out").string() +
                                " 2> " + (dir / "err").string();
    const int status = std::system(command.c_str());
    Result r;
    // std::system gives a wait status, not an exit code: on Linux an exit with 2 comes back as
    // 512, which WEXITSTATUS turns into 2 again.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir / "out");
    r.err = Read(dir / "err");
    return r;
  }
  static std::string Read(const fs::path& file) {
    std::stringstream s;
    // A missing file and an empty one both end up as "", because nothing is copied in either case.
    s << std::ifstream(file).rdbuf();
    return s.str();
  }
  static std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // An empty list still creates the file, with nothing in it; the "empty" case below replays just
  // that.
  static void Write(const fs::path& file, const std::vector<std::string>& lines) {
    std::ofstream out(file);
    for (const std::string& l : lines) out << l << "\n";
  }
  std::string Path(const char* name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(Journal, ASessionWithTapsAPowerAndAWinReplaysToTheSameScreenAndKeys) {
  // Autoplay's taps and its win, recorded from a fresh save.
  Result rec = Run("--headless --autoplay --one --level strips:1 --seed 5 --size 1080x1920 --record " +
                   Path("auto.jsonl") + " --data-dir " + Path("save"));
  ASSERT_EQ(rec.code, 0) << rec.err;
  std::vector<std::string> lines = Lines(dir / "auto.jsonl");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.back().find("\"Unlock_LevelsStrips\":1"), std::string::npos) << lines.back();

  // The same session with one timer use in the save and a tap on the timer
  // button (1080x1920: 360 px right of the centre, 170 px up from the bottom)
  // before the first move; its end frame kept, its end state left to find out.
  std::string& header = lines.front();
  const size_t keys = header.find("\"keys\":{}");
  ASSERT_NE(keys, std::string::npos) << "a fresh save starts with no keys";
  header.replace(keys, 9, "\"keys\":{\"Item3\":1}");
  const std::string end = lines.back().substr(0, lines.back().find(','));  // {"end":N
  lines.pop_back();
  lines.insert(lines.begin() + 1, {R"({"f":30,"p":"i","e":"down","x":900,"y":1750})",
                                   R"({"f":30,"p":"i","e":"up","x":900,"y":1750})"});
  lines.push_back(end + "}");
  Write(dir / "power.jsonl", lines);

  // Played back, and recorded again: taps, the power and the win.
  Result played = Run("--replay " + Path("power.jsonl") + " --record " + Path("session.jsonl"));
  ASSERT_EQ(played.code, 0) << played.err << played.out;
  EXPECT_NE(played.out.find("nothing recorded to compare"), std::string::npos) << played.out;
  const std::vector<std::string> session = Lines(dir / "session.jsonl");
  ASSERT_FALSE(session.empty());
  const std::string& last = session.back();
  EXPECT_NE(last.find("\"Item3\":0"), std::string::npos) << "the timer was used: " << last;
  EXPECT_NE(last.find("\"Unlock_LevelsStrips\":1"), std::string::npos) << "the level was won: " << last;
  EXPECT_NE(last.find("\"screen\":\"GamePlay\""), std::string::npos) << last;

  // That session replays with no other flag to the same screen and keys.
  Result again = Run("--replay " + Path("session.jsonl"));
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("screen GamePlay"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("as recorded"), std::string::npos) << again.out;

  // An end that the inputs don't lead to is found out, key by key.
  std::vector<std::string> wrong = session;
  const size_t coins = wrong.back().find("\"CoinCounter\":");
  ASSERT_NE(coins, std::string::npos);
  wrong.back().insert(coins + 14, "9");
  Write(dir / "wrong.jsonl", wrong);
  Result differs = Run("--replay " + Path("wrong.jsonl"));
  EXPECT_EQ(differs.code, 1);
  EXPECT_NE(differs.out.find("differs from the recording"), std::string::npos) << differs.out;
  EXPECT_NE(differs.out.find("\"CoinCounter\": recorded 9"), std::string::npos) << differs.out;

  // So is a different end screen, and a key the replay has that the recording lacks.
  std::vector<std::string> elsewhere = session;
  std::string& endLine = elsewhere.back();
  const size_t screen = endLine.find("\"screen\":\"GamePlay\"");
  ASSERT_NE(screen, std::string::npos);
  endLine.replace(screen, 19, "\"screen\":\"MainMenu\"");
  const size_t item = endLine.find("\"Item3\":0,");
  ASSERT_NE(item, std::string::npos) << endLine;
  endLine.erase(item, 10);
  Write(dir / "elsewhere.jsonl", elsewhere);
  Result other = Run("--replay " + Path("elsewhere.jsonl"));
  EXPECT_EQ(other.code, 1);
  EXPECT_NE(other.out.find("screen: recorded MainMenu, replayed GamePlay"), std::string::npos) << other.out;
  EXPECT_NE(other.out.find("\"Item3\": recorded none, replayed 0"), std::string::npos) << other.out;
}

// A player closes a rewarded video with the ad's own close button: the tap
// goes the way of every tap, so the replay closes the video in the same
// frame and the video pays nothing, as it did for the player (the close
// button used to read the pointer itself, and a replay's taps missed it: the
// video then ran to its end and paid).
TEST_F(Journal, ATapOnTheAdsCloseButtonReplaysExactly) {
  Result start = Run("--headless --level strips:1 --size 1080x1920 --frames 5 --record " + Path("start.jsonl") +
                     " --data-dir " + Path("save"));
  ASSERT_EQ(start.code, 0) << start.err;
  std::vector<std::string> lines = Lines(dir / "start.jsonl");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines.back().find("\"Item3\":0"), std::string::npos) << lines.back();
  // 1080x1920 with both banners up: the timer power (none left) opens the
  // shop, "1 free" starts the video, and six seconds in, once the close
  // button shows (top right), the player closes it; the video would end at 15 s.
  lines = {lines.front(),
           R"({"f":200,"p":"i","e":"down","x":900,"y":1600})",
           R"({"f":200,"p":"i","e":"up","x":900,"y":1600})",
           R"({"f":260,"p":"i","e":"down","x":540,"y":1250})",
           R"({"f":260,"p":"i","e":"up","x":540,"y":1250})",
           R"({"f":620,"p":"i","e":"down","x":960,"y":168})",
           R"({"f":620,"p":"i","e":"up","x":960,"y":168})",
           R"({"end":1500})"};
  Write(dir / "close.jsonl", lines);
  Result played = Run("--replay " + Path("close.jsonl") + " --record " + Path("session.jsonl") + " --verbose");
  ASSERT_EQ(played.code, 0) << played.err << played.out;
  EXPECT_NE(played.out.find("Shop_Open    3"), std::string::npos) << "the shop opened on the timer";
  EXPECT_NE(played.out.find("Rewarded ad full screen content opened."), std::string::npos);
  const std::vector<std::string> session = Lines(dir / "session.jsonl");
  ASSERT_FALSE(session.empty());
  EXPECT_NE(session.back().find("\"Item3\":0"), std::string::npos) << "closed early, it paid nothing: " << session.back();
  Result again = Run("--replay " + Path("session.jsonl"));
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("as recorded"), std::string::npos) << again.out;
}

TEST_F(Journal, ABrokenJournalIsRefusedWithOneLine) {
  const std::string header = R"({"journal":1,"seed":3,"flags":["--level","strips:1"],"keys":{}})";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "empty journal"},
      {"not JSON", {"{nope"}, "line 1: not a JSON object"},
      {"another file", {R"({"seed":3})"}, "not a journal"},
      {"bad flags", {R"({"journal":1,"seed":3,"flags":"--level"})"}, "\"flags\" wants"},
      {"unknown flag", {R"({"journal":1,"seed":3,"flags":["--wipe",""]})"}, "unknown flag --wipe"},
      {"a file outside", {R"({"journal":1,"seed":3,"files":{"../progress.db":"x"}})"}, "unknown file"},
      {"frames backwards",
       {header, R"({"f":9,"e":"down","x":1,"y":1})", R"({"f":3,"e":"up","x":1,"y":1})"},
       "line 3: frame 3 comes after frame 9"},
      {"bad kind", {header, R"({"f":1,"e":"jump"})"}, "line 2: \"e\" wants"},
      {"text for a number", {header, R"({"f":1,"e":"down","x":"left"})"}, "want numbers"},
      {"line after the end", {header, R"({"end":4})", R"({"f":5,"e":"back"})"}, "line 3: a line after the end"},
      // A field of another type anywhere, named with its line, never an uncaught exception.
      {"number for the phase", {header, R"({"f":1,"p":5,"e":"down"})"}, "line 2: a field of the wrong type"},
      {"number for the kind", {header, R"({"f":1,"e":7})"}, "line 2: a field of the wrong type"},
      {"text for the moment", {R"({"journal":1,"seed":3,"utc":"noon"})"}, "line 1: \"utc\" wants seconds"},
      {"list for the screen of the end", {header, R"({"end":4,"screen":[1]})"}, "line 2: a field of the wrong type"},
      {"huge pointer id", {header, R"({"f":1,"e":"down","id":4294967296})"}, "line 2: \"id\" wants"},
      {"key beyond an int", {R"({"journal":1,"seed":3,"keys":{"CoinCounter":4294967296}})"}, "line 1: \"keys\" wants"},
      // Frame numbers whole and in range: an end at 2^64 - 1 would wrap to "run for ever".
      {"end at 2^64 - 1", {header, R"({"end":18446744073709551615})"}, "line 2: \"end\" wants a frame number (0 to"},
      {"end at 2^64", {header, R"({"end":18446744073709551616})"}, "line 2: \"end\" wants a frame number"},
      {"frame at 2^63", {header, R"({"f":9223372036854775808,"e":"back"})"}, "line 2: \"f\" wants a frame number"},
      // Nested past any sane depth: refused before it is parsed, never a stack overflow.
      {"deep settings", {R"({"journal":1,"seed":3,"settings":)" + std::string(200000, '[') + std::string(200000, ']') + "}"},
       "line 1: nested deeper than 64 levels"},
      {"deep input line", {header, R"({"f":1,"e":"back","x":)" + std::string(100, '{') + "}"}, "line 2: nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(dir / "bad.jsonl", c.lines);
    Result r = Run("--replay " + Path("bad.jsonl"));
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  Result missing = Run("--replay " + Path("none.jsonl"));
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  // Not a file: refused at once, a FIFO never waited on.
  fs::create_directories(dir / "folder.jsonl");
  ASSERT_EQ(mkfifo((dir / "pipe.jsonl").c_str(), 0600), 0);
  for (const auto& [name, says] : {std::pair{"folder.jsonl", "is a folder"}, std::pair{"pipe.jsonl", "is a pipe"}}) {
    Result r = Run("--replay " + Path(name));
    EXPECT_EQ(r.code, 2) << name;
    EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
  }
  Result extra = Run("--replay " + Path("none.jsonl") + " --level strips:2");
  EXPECT_EQ(extra.code, 2);
  EXPECT_NE(extra.err.find("takes its flags from the journal"), std::string::npos) << extra.err;
}

TEST_F(Journal, AFatalErrorWritesTheSessionSoFar) {
  const std::string file = Path("crash.jsonl");
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(sig);
    // Without this, the second signal could pass on the file the first one left.
    fs::remove(file);
    // The signal has to kill a process, so a child takes it and the parent reads what was written.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rt::Runtime runtime;
      rt::InputJournal& journal = rt::InputJournal::Install(runtime);
      journal.Begin(rt::InputJournal::Describe(runtime, {"--level", "strips:2"}));
      journal.WriteOnFatalError(file);
      // One step before the tap puts the tap's events at frame 1 instead of 0, which the parent
      // checks.
      runtime.Step(1.0f / 60);
      rt::TapAt(runtime, {10, 20});
      runtime.Step(1.0f / 60);
      std::raise(sig);
      // Reached only if the signal didn't kill the child. It stops the child from running on into
      // the parent's checks, and the normal exit makes the WIFSIGNALED check fail.
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Writing the journal must not swallow the signal: the process still has to die of the one
    // that was raised.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    rt::InputJournal::Recording crash;
    std::string error;
    ASSERT_TRUE(crash.Parse(Read(file), &error)) << error;
    EXPECT_EQ(crash.header.flags, (std::vector<std::string>{"--level", "strips:2"}));
    ASSERT_EQ(crash.events.size(), 2u);
    EXPECT_EQ(crash.events[0].frame, 1u);
    EXPECT_EQ(crash.events[0].phase, 'b');
    EXPECT_EQ(crash.events[1].input.kind, rt::UiInput::Up);
    // The session was cut off, so its journal has events but no end line, and must still parse.
    EXPECT_FALSE(crash.end.present);
  }
}

}  // namespace
