// The game binary's command line: --help lists every flag (and the README's
// flags table the same ones), unknown flags and bad values are refused with
// one line and exit code 2, a run without a display writes nothing, and
// standard output carries only what was asked for unless --verbose.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "game/state/CommandLine.h"
#include "platform/core/app_options.h"
#include "platform/core/settings.h"

namespace {

namespace fs = std::filesystem;

// A code of -1 means the run gave no exit status, so it can't match the 0, 2 or 3 the tests
// expect.
struct Result {
  int code = -1;
  std::string out, err;
};

// Runs the game binary with `flags` (and `env` before it), in a folder of this process's own.
Result RunGame(const std::string& flags, const std::string& env = "") {
  // The process id keeps test processes running side by side out of each other's output files.
  const fs::path dir = fs::temp_directory_path() / ("sf-cli-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The shell splits this string at spaces, so `flags` may hold several arguments and `env` may be
  // a whole command prefix such as "env -u DISPLAY".
  const std::string command = env + " " + SF_GAME_BINARY + " " + flags + " > " + (dir / "out").string() + " 2> " +
                              (dir / "err").string();
  // The call returns only when the command has ended, so both output files are complete when read
  // below.
  const int status = std::system(command.c_str());
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::stringstream o, e;
  // Inserting an empty file sets the stream's fail bit but adds no text, so a silent run gives an
  // empty string.
  o << std::ifstream(dir / "out").rdbuf();
  e << std::ifstream(dir / "err").rdbuf();
  r.out = o.str();
  r.err = e.str();
  fs::remove_all(dir);
  return r;
}

// Only builds the path and creates nothing, which lets a test check whether the game made the
// folder. The callers remove it.
std::string Folder(const char* name) {
  return (fs::temp_directory_path() / ("sf-cli-data-" + std::string(name) + "-" + std::to_string(::getpid()))).string();
}

TEST(CommandLine, HelpListsEveryFlagAndTheReadmeTheSame) {
  const std::string usage = CommandLine::Usage();
  std::set<std::string> listed;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("--");
    // Takes the flag up to the next space: in "  --seed N" the dashes start at 2 and the space is
    // at 8, so 6 characters give "--seed". With no space after it, the length runs past the end
    // and substr stops at the line's end.
    if (line.rfind("  --", 0) == 0) listed.insert(line.substr(at, line.find(' ', at) - at));
  }
  std::ifstream readme(rt::AssetPath("../README.md"));
  ASSERT_TRUE(readme) << "README.md";
  std::set<std::string> documented;
  // A table row starts with a bar, a space and a backquote, so the flag begins at index 3. It ends
  // at a space or the closing backquote, whichever comes first, which leaves out a value's
  // placeholder.
  for (std::string line; std::getline(readme, line);)
    if (line.rfind("| `--", 0) == 0) documented.insert(line.substr(3, line.find_first_of(" `", 3) - 3));
  // The two loops check opposite directions, so a flag missing on either side is named in the
  // failure.
  for (const std::string& f : documented) EXPECT_TRUE(listed.count(f)) << f << " is in the README, not in --help";
  for (const std::string& f : listed)
    if (f != "--help") {
      EXPECT_TRUE(documented.count(f)) << f << " is in --help, not in the README";
    }
  // The built binary must print the same text, byte for byte, as the function linked into this
  // test.
  const Result help = RunGame("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, usage);
}

TEST(CommandLine, EveryFlagTheCodeReadsIsInTheTable) {
  std::set<std::string> known;
  for (const CommandLine::Flag& f : CommandLine::Flags()) known.insert(f.name);
  // Counts the flags found, so that a scan matching nothing can't pass unnoticed.
  int read = 0;
  for (const char* folder : {"../game", "../platform"})
    for (const auto& entry : fs::recursive_directory_iterator(rt::AssetPath(folder))) {
      // Headers are skipped, so a flag read in one is not checked here.
      if (entry.path().extension() != ".cpp") continue;
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      const std::string code = text.str();
      for (const char* reader : {"ExtraOption(", "HasExtraFlag("})
        for (size_t at = code.find(reader); at != std::string::npos; at = code.find(reader, at + 1)) {
          const size_t open = code.find("\"--", at);
          // The quoted flag must come before the first closing bracket after the call's name;
          // otherwise the quote found belongs to later code.
          if (open == std::string::npos || open > code.find(')', at)) continue;  // a flag passed in, not named
          // Cuts out the text between the quotes: in ExtraOption("--seed") they stand at 12 and
          // 19, so 19 - 12 - 1 = 6 characters are kept.
          const std::string flag = code.substr(open + 1, code.find('"', open + 1) - open - 1);
          ++read;
          EXPECT_TRUE(known.count(flag)) << flag << " is read in " << entry.path() << " but refused as unknown";
        }
    }
  EXPECT_GT(read, 5);
}

TEST(CommandLine, UnknownFlagsAndBadValuesAreRefusedWithOneLine) {
  struct Case {
    const char* flags;
    const char* says;
  };
  // Some numbers are chosen to look valid if cut to 32 bits: 4294967297 would become level 1, and
  // 4294967836 would become width 540. 2147483648 and 18446744073709551616 are one past the signed
  // 32-bit and unsigned 64-bit limits.
  const Case cases[] = {
      {"--headless --bogus", "unknown flag --bogus"},
      {"--headless --autoplay yes", "--autoplay takes no value"},
      {"--headless --level", "--level needs a value"},
      {"--headless --frames many", "--frames needs a whole number"},
      {"--headless --level strips:999", "Strips has 200 levels (1 to 200)"},
      {"--headless --level shapes:0", "Shapes has 200 levels (1 to 200)"},
      {"--headless --level rings:1", "--level wants strips:N, shapes:N or check:N"},
      // Every number whole and in range: nothing after it, no wrap, no default.
      {"--headless --frames 1 --level strips:1abc", "Strips has 200 levels (1 to 200)"},
      {"--headless --frames 1 --level strips:4294967297", "Strips has 200 levels (1 to 200)"},
      {"--headless --frames 1 --level strips:", "Strips has 200 levels (1 to 200)"},
      {"--headless --frames 1 --level strips:+2", "Strips has 200 levels (1 to 200)"},
      {"--headless --frames 2147483648", "--frames needs a whole number of frames (0 to 2147483647)"},
      {"--headless --frames 12x", "--frames needs a whole number"},
      {"--headless --seed 18446744073709551616", "--seed needs a whole number"},
      {"--headless --seed -1", "--seed needs a whole number"},
      {"--headless --frames 1 --size 540x960junk", "--size needs WIDTHxHEIGHT"},
      {"--headless --frames 1 --size 540x", "--size needs WIDTHxHEIGHT"},
      {"--headless --frames 1 --size 4294967836x960", "--size needs WIDTHxHEIGHT"},
      // Given twice: which one was meant?
      {"--headless --frames 1 --level strips:2 --level strips:3", "--level is given twice"},
      {"--headless --frames 1 --frames 2", "--frames is given twice"},
      {"--headless --level check:25", "the check set has 24 levels (1 to 24)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const std::string data = Folder("refused");
    // The data folder goes last, so in the case ending in a bare --level the next word is
    // --data-dir, which must not be taken as the level's value.
    const Result r = RunGame(std::string(c.flags) + " --data-dir " + data);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Exactly one newline means the message is a single, finished line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    fs::remove_all(data);
  }
}

TEST(CommandLine, ARunWithoutADisplayStopsBeforeWritingAnything) {
  const std::string data = Folder("nodisplay");
  // Clears what an earlier run may have left, or the check for new files below could fail wrongly.
  fs::remove_all(data);
  // Unsetting these variables hides the desktop's display and any chosen SDL video driver, so the
  // result is the same on a developer's machine and on a server.
  const Result r = RunGame("--data-dir " + data, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(data)) << "files were made in " << data;
  fs::remove_all(data);
}

TEST(CommandLine, StandardOutputCarriesTheResultsAndTheLogTheRest) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "quiet");
    const std::string data = Folder(verbose ? "verbose" : "quiet");
    fs::remove_all(data);
    // The level, seed and size are fixed, so the quiet and verbose runs differ only in the last
    // flag and the data folder.
    const Result r = RunGame("--headless --autoplay --one --level strips:1 --seed 3 --size 270x480 --data-dir " + data +
                          (verbose ? " --verbose" : ""));
    EXPECT_EQ(r.code, 0) << r.err;
    std::stringstream log;
    log << std::ifstream(data + "/screwfall.log").rdbuf();
    EXPECT_NE(log.str().find("Level Complete"), std::string::npos) << "the diagnostic lines are in the log file";
    if (verbose) {
      EXPECT_NE(r.out.find("Level Complete"), std::string::npos);
    } else {
      // "Strips 1: won in " is 17 characters long, so this compares only that beginning; the rest
      // of the output is set against itself and may vary.
      EXPECT_EQ(r.out, "Strips 1: won in " + r.out.substr(17));  // one line: the result
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    fs::remove_all(data);
  }
}

TEST(CommandLine, CheckNamesTheFirstFaultOfThePassedOnFlags) {
  struct Case {
    std::vector<std::string> args;
    std::string fault;  // empty: fine
  };
  const Case cases[] = {
      {{"--level", "strips:2", "--autoplay", "--one"}, ""},
      {{"--screenshot", "a.png", "--size", "270x480", "--software", "--verbose"}, ""},
      {{"--one", "--levle", "strips:2"}, "unknown flag --levle"},
      {{"--spin", "7"}, "--spin takes no value"},
      {{"--screen"}, "--screen needs a value"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv{const_cast<char*>("screwfall")};
    // The loop variable must stay a reference: argv points into the strings held by `cases`, and a
    // copy would be gone after each pass.
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    const rt::AppOptions o = rt::ParseAppOptions(static_cast<int>(argv.size()), argv.data());
    const std::string fault = CommandLine::Check(o);
    // An empty fault needs its own exact comparison, because the prefix test below would accept
    // any message for it.
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "");
    } else {
      // Searching backwards from position 0 can match only at the start, so the message must begin
      // with the expected text but may go on after it.
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault;
    }
  }
}

}  // namespace
