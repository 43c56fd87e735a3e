/*
 * Feeds level JSON to the parser, the solver and two small text helpers, and checks what comes
 * back. Small levels written inline come first, so that a rule of the format or of the solver
 * fails on a board that can be worked out by hand. The table tests then give the parser broken
 * text and look for the expected fault in its message. The last tests read the shipped files from
 * the asset folder, solve them, and hold the level counts in the settings to the number of files.
 * A level is parsed into a LevelData before a LevelSolver is built on it, so a parse failure ends
 * those tests early.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/play/Layers_Select.h"
#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "platform/core/data.h"
#include "platform/core/settings.h"
#include "game/play/LevelSolver.h"
#include "shipped_levels.h"

namespace {

// The number in the name is not simply the value: the values checked up to 13 give their own
// number, while 15 gives Layer16 and 19 gives Layer20. Code that builds the name from the value
// alone would go wrong from there on.
TEST(LevelData, LayerValuesNameTheirDrawAndPhysicsLayers) {
  EXPECT_EQ(LayerName(0), "BoardItems");
  EXPECT_EQ(LayerName(1), "Layer1");
  EXPECT_EQ(LayerName(13), "Layer13");
  // Both enumerators must give the same name, so Layer14 and Layer15 cannot be told apart by what
  // LayerName returns.
  EXPECT_EQ(LayerName(static_cast<int>(Layers_Select::Layer14)), "Layer15");
  EXPECT_EQ(LayerName(static_cast<int>(Layers_Select::Layer15)), "Layer15");
  EXPECT_EQ(LayerName(15), "Layer16");
  EXPECT_EQ(LayerName(19), "Layer20");
  // The names end at 19, the same upper bound the parser reports for a plate's layer (0..19).
  EXPECT_EQ(LayerName(20), "");
}

// One bar over holes 0 and 1, two spare holes.
const char* kBar = R"({
  "timer": 60,
  "holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
            {"at": [-150, -300]}, {"at": [150, -300]}],
  "plates": [{"layer": 3, "holes": [0, 1]}]
})";

// The plate in kBar has no outline, so its shape comes from its holes alone. Holes at x -150 and
// 150 put the centre at (-150 + 150) / 2 = 0.
TEST(LevelData, ABarIsARoundedStripThroughItsHoles) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(LevelData::Parse(kBar, d, error)) << error;
  ASSERT_EQ(d.plate.size(), 1u);
  EXPECT_TRUE(d.plate[0].bar);
  // Here plates is a number and plate is the list. The file sets no plates_to_fall, and the number
  // comes out as the one plate listed.
  EXPECT_EQ(d.plates, 1);
  EXPECT_FLOAT_EQ(d.timer, 60);
  EXPECT_NEAR(d.plate[0].centre.x, 0, 1e-3);
  // This overload takes a hole index: hole 2 sits at (-150, -300), 300 below the bar. The next
  // check passes a point instead.
  EXPECT_FALSE(d.Covers(d.plate[0], 2));
  EXPECT_TRUE(d.Covers(d.plate[0], {0, 0}, 1));  // the middle of the bar
  // A hole that leaves out "start" is empty, which is how spare holes are written.
  EXPECT_EQ(d.holes[2].start, Starter::Empty);
}

// The value -1 can stand for "not given" because no file can hold it: the parser refuses a par of
// 0 and a difficulty of -1 as out of range.
TEST(LevelData, TheGeneratorsFiguresAreReadAndOlderFilesGoWithout) {
  LevelData old;
  std::string error;
  ASSERT_TRUE(LevelData::Parse(kBar, old, error)) << error;
  EXPECT_EQ(old.par, -1);
  EXPECT_EQ(old.difficulty, -1);
  EXPECT_FALSE(old.hard);
  std::string text = kBar;
  // Position 1 is just behind the opening brace of kBar. The inserted text ends in a comma so that
  // the "timer" field after it still reads as valid JSON.
  text.insert(1, R"("par": 9, "difficulty": 42.5, "hard": true,)");
  LevelData rated;
  ASSERT_TRUE(LevelData::Parse(text, rated, error)) << error;
  EXPECT_EQ(rated.par, 9);
  EXPECT_DOUBLE_EQ(rated.difficulty, 42.5);
  EXPECT_TRUE(rated.hard);
}

// A count of 1 takes the singular "move", and a par of -1, the value a level without one carries,
// is put into words instead of being printed as a number.
TEST(LevelData, TheWinPanelSetsTheMovesAgainstThePar) {
  EXPECT_EQ(LevelController::MovesLine(9, 9), "9 moves, par 9");
  EXPECT_EQ(LevelController::MovesLine(1, 2), "1 move, par 2");
  EXPECT_EQ(LevelController::MovesLine(12, -1), "12 moves, par unknown");
}

TEST(LevelData, BrokenFilesAreRefusedWithTheFault) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Each text is meant to break one rule, with the rest kept plain so that an earlier check
  // doesn't answer first. For example, the outline case spans y -60 to 60 while its hole 2 is at y
  // 300, so the hole lies off the plate. The three-hole case has no outline, so the plate would be
  // a bar, and (100, 200) is not on the line through (0, 0) and (200, 0).
  const Case cases[] = {
      {"{ not json", "malformed JSON"},
      {R"({"timer": 1e999, "holes": []})", "malformed JSON"},  // a number past double's range
      {"[1, 2]", "one JSON object"},
      {R"({"holes": [], "plates": []})", "holes must be a non-empty list"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [200, 0]}], "plates": [{"layer": 1, "holes": [0, 7]}]})",
       "hole index 7 does not exist"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [200, 0]}], "plates": [{"layer": 25, "holes": [0, 1]}]})",
       "layer 25 is out of range"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [200, 0]}, {"at": [0, 300]}],
           "plates": [{"layer": 1, "holes": [0, 2], "outline": [[-60,-60],[260,-60],[260,60],[-60,60]]}]})",
       "hole 2 lies off the plate"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [200, 0]}, {"at": [100, 200]}], "plates": [{"layer": 1, "holes": [0, 1, 2]}]})",
       "must lie on one line"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [10, 0]}], "plates": [{"layer": 1, "holes": [0, 1]}]})", "overlaps"},
      {R"({"holes": [{"at": [0, 0], "lock": "Chained"}], "plates": []})", "lock must be"},
      {R"({"holes": [{"at": [0, 0]}, {"at": [200, 0]}], "plates": [{"layer": 1, "holes": [0, 1]}],
           "tools": [{"kind": "Key", "at": [0, -300], "hole": 9}]})",
       "tools[0].hole: hole index 9 does not exist"},
      {R"({"timer": -5, "holes": [{"at": [0, 0]}], "plates": []})", "timer"},
      {R"({"holes": [{"at": [0, 1e300]}], "plates": []})", "holes[0].at [0,1e+300] lies farther than 1000"},
      {R"({"set": "spare", "holes": [{"at": [0, 0]}], "plates": []})", "set must be main or check"},
      {R"({"set": 1, "holes": [{"at": [0, 0]}], "plates": []})", "set must be main or check"},
      {R"({"set": "check", "holes": [{"at": [0, 0]}, {"at": [200, 0]}], "plates": [{"layer": 1, "holes": [0, 1]}],
           "tools": [{"kind": "Key", "at": [0, -300], "hole": 1}]})",
       "check set has no tools"},
      {R"({"par": 0, "holes": [{"at": [0, 0]}], "plates": []})", "par 0 is out of range"},
      {R"({"par": 2.5, "holes": [{"at": [0, 0]}], "plates": []})", "par must be a whole number"},
      {R"({"par": "9", "holes": [{"at": [0, 0]}], "plates": []})", "par must be a number"},
      {R"({"difficulty": -1, "holes": [{"at": [0, 0]}], "plates": []})", "difficulty -1 is out of range"},
      {R"({"difficulty": "hard", "holes": [{"at": [0, 0]}], "plates": []})", "difficulty must be a number"},
      {R"({"hard": 1, "holes": [{"at": [0, 0]}], "plates": []})", "hard must be"},
  };
  for (const Case& c : cases) {
    LevelData d;
    std::string error;
    EXPECT_FALSE(LevelData::Parse(c.text, d, error)) << c.text;
    // A fragment is looked for, not the whole message, so the parser may add detail around it. The
    // fragment still has to match, or a text refused for some other reason would pass.
    EXPECT_NE(error.find(c.fault), std::string::npos) << "got: " << error;
  }
}

// Wrong types are refused with the field and the value the file holds, never
// read as a default or rounded; so are keys given twice and lists beyond the
// reader's limits.
TEST(LevelData, WrongTypesDuplicatesAndSizesBeyondTheLimitsAreRefusedNamingTheField) {
  // One good plate over two holes; each case changes one thing.
  auto level = [](const std::string& extra, const std::string& hole = R"("at": [0, 0])",
                  const std::string& plate = R"("layer": 1, "holes": [0, 1])") {
    // The extra text lands in front of "holes", so a caller must end it with a comma. The hole
    // text replaces the fields of the first hole, and the plate text those of the single plate;
    // the second hole stays at (200, 0).
    return R"({)" + extra + R"("holes": [{)" + hole + R"(}, {"at": [200, 0]}], "plates": [{)" + plate + "}]}";
  };
  // Joins n copies of one item with commas, to make lists one entry longer than a limit.
  auto many = [](size_t n, const std::string& item) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? ", " : "") + item;
    return s;
  };
  // The loop runs up to and including kMaxHoles, which gives one hole too many. They stand 12 to a
  // row, 100 apart: the last, i = 60, lands in column 0 of row 5, at (-600, -100). All stay within
  // 1000 of the centre, so the count is what gets refused.
  std::string holesBeyond;
  for (size_t i = 0; i <= LevelData::kMaxHoles; ++i)
    holesBeyond += (i ? ", " : "") + std::string(R"({"at": [)") + std::to_string(-600 + 100 * static_cast<int>(i % 12)) +
                   ", " + std::to_string(-600 + 100 * static_cast<int>(i / 12)) + "]}";
  struct Case {
    std::string text;
    const char* fault;
  };
  // The faults here give the path to the field and the value as written, so a new case should
  // spell out both. The layer 4000000000 doesn't fit a 32-bit int and must still be quoted
  // unchanged. The lists of 61, 33 and 17 entries are each one over their limit, so a changed
  // limit means changing these cases too. In the last case an 800 by 800 plate on a 400 by 400
  // board gives 640000 / 160000 = 4 times the area.
  const Case cases[] = {
      // a number where text belongs, text where a number belongs
      {level("", R"("at": [0, 0], "lock": 1)"), R"(holes[0].lock must be Unlock, Lock, Reward or Rust, found 1)"},
      {level("", R"("at": [0, 0], "start": true)"), R"(holes[0].start must be Empty or Screw, found true)"},
      {level(R"("set": 1, )"), "set must be main or check, found 1"},
      {level(R"("timer": "120", )"), R"(timer must be a number, found "120")"},
      {level("", R"("at": ["0", 0])"), R"(holes[0].at must be [x, y], found ["0",0])"},
      {level("", R"("at": [0, 0])", R"("layer": "2", "holes": [0, 1])"), R"(plates[0].layer must be a number, found "2")"},
      {level(R"("board": {"radius": "round"}, )"), R"(board.radius must be a number, found "round")"},
      {level(R"("board": 7, )"), "board must be an object, found 7"},
      {level(R"("tools": {"kind": "Key"}, )"), R"(tools must be a list, found {"kind":"Key"})"},
      {level("", R"("at": [0, 0])", R"("layer": 1, "holes": [0, 1], "width": null)"), "plates[0].width must be a number, found null"},
      // a fraction where a whole number belongs
      {level("", R"("at": [0, 0])", R"("layer": 1.5, "holes": [0, 1])"), "plates[0].layer must be a whole number, found 1.5"},
      {level("", R"("at": [0, 0])", R"("layer": 1, "holes": [0, 0.9])"), "plates[0].holes[1] must be a whole hole index, found 0.9"},
      {level(R"("plates_to_fall": 0.5, )"), "plates_to_fall must be a whole number, found 0.5"},
      {level(R"("tools": [{"kind": "Key", "at": [0, -300], "hole": 1.25}], )"), "tools[0].hole must be a whole hole index, found 1.25"},
      // the value in the file, not a clamped one
      {level("", R"("at": [0, 0])", R"("layer": 4000000000, "holes": [0, 1])"), "plates[0].layer 4000000000 is out of range 0..19"},
      {level(R"("plates_to_fall": 99, )"), "plates_to_fall 99 must be between 1 and the number of plates (1)"},
      {level(R"("timer": 0, )"), "timer 0 must be more than 0 seconds"},
      // a key given twice
      {level(R"("timer": 60, "timer": 90, )"), "duplicated key timer"},
      {level("", R"("at": [0, 0], "at": [10, 0])"), "duplicated key holes[0].at"},
      {level("", R"("at": [0, 0])", R"("layer": 1, "layer": 2, "holes": [0, 1])"), "duplicated key plates[0].layer"},
      // sizes beyond the reader's limits
      {R"({"holes": [)" + holesBeyond + R"(], "plates": [{"layer": 1, "holes": [0, 1]}], "board": {"size": [1600, 1600]}})",
       "holes has 61 entries, more than the 60 a level may have"},
      {level("", R"("at": [0, 0])", R"("layer": 1, "holes": [0, 1], "outline": [)" + many(33, "[0, 0]") + "]"),
       "plates[0].outline has 33 entries, more than the 32 a level may have"},
      {level("", R"("at": [0, 0])", R"("layer": 1, "holes": [0, 1], "outline": [[-60, -60], [5000, -60], [260, 60]])"),
       "plates[0].outline[1] [5000,-60] lies farther than 1000 from the centre"},
      {level(R"("board": {"size": [1601, 900]}, )"), "board.size [1601,900] must lie between 100 and 1600 a side"},
      {level(R"("tools": [)" + many(17, R"({"kind": "Key", "at": [0, -300], "hole": 1})") + "], "),
       "tools has 17 entries, more than the 16 a level may have"},
      // plates that together span more than three boards (each is drawn whole)
      {level(R"("board": {"size": [400, 400]}, )", R"("at": [0, 0])",
             R"("layer": 1, "holes": [0, 1], "outline": [[-400, -400], [400, -400], [400, 400], [-400, 400]])"),
       "the plates together span 4 times the board's area, more than 3"},
  };
  for (const Case& c : cases) {
    // Cut to 200 characters because some texts, such as the one with 61 holes, would flood the
    // failure output.
    SCOPED_TRACE(c.text.substr(0, 200));
    LevelData d;
    std::string error;
    EXPECT_FALSE(LevelData::Parse(c.text, d, error));
    EXPECT_NE(error.find(c.fault), std::string::npos) << "got: " << error;
  }
  // The same level without the fault reads.
  LevelData d;
  std::string error;
  // Shows that the helper's default level is valid by itself, so the refusals above come from what
  // each case changed.
  EXPECT_TRUE(LevelData::Parse(level(""), d, error)) << error;
}

// The two boards differ by one spare hole, which decides whether the level can be won, so the
// solver is checked for both answers.
TEST(LevelSolver, FindsTheMovesOfASmallBoardAndKnowsWhenThereAreNone) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(LevelData::Parse(kBar, d, error));
  SolverResult r = LevelSolver(d).Solve();
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(r.moves.size(), 2u);  // both screws out into the two spares

  // With one spare hole the plate's own holes take the screws back: no way out.
  const char* oneSpare = R"({"holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
      {"at": [-150, -300]}], "plates": [{"layer": 3, "holes": [0, 1]}]})";
  ASSERT_TRUE(LevelData::Parse(oneSpare, d, error));
  // One screw can go to the spare, but the plate still hangs on the other. That one can then go
  // only into the hole just freed, which lies under the same plate and pins it again.
  EXPECT_FALSE(LevelSolver(d).Solve().solved);
}

// Plate 1 is a bar from (150, 0) to (150, -300), and hole 4 at (150, -150) is its midpoint. The
// hole is empty, yet it can't be used until that plate is gone.
TEST(LevelSolver, ACoveringPlateBlocksItsHolesUntilItFalls) {
  // Plate 1 (top) covers spare hole 4; plate 0 needs it.
  const char* text = R"({
    "holes": [{"at": [-300, 300], "start": "Screw"}, {"at": [-150, 300], "start": "Screw"},
              {"at": [150, 0], "start": "Screw"}, {"at": [150, -300], "start": "Screw"},
              {"at": [150, -150]}, {"at": [-300, -450]}, {"at": [300, -450]}],
    "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [2, 3]}]
  })";
  LevelData d;
  std::string error;
  ASSERT_TRUE(LevelData::Parse(text, d, error)) << error;
  LevelSolver solver(d);
  // This state is taken before solving and serves twice: for the check on hole 4, and as the board
  // on which the found moves are replayed.
  LevelSolver::State s = solver.Start();
  EXPECT_FALSE(solver.Clickable(s, 4));
  SolverResult r = solver.Solve();
  ASSERT_TRUE(r.solved);
  // Whatever the order, nothing is ever driven into hole 4 while plate 1 lies on it.
  for (const SolverMove& m : r.moves) {
    // Apply changes s, so the moves must run in the order found, each judged on the board the one
    // before left. Replaying them checks the solver's answer step by step instead of trusting its
    // solved flag.
    EXPECT_TRUE(solver.Apply(s, m)) << m.from << ">" << m.to;
  }
  // Winning means that no plate is left once the last move is made.
  EXPECT_EQ(s.plates, 0u);
}

// A file that can't be read or parsed ends the test at once, while an unsolved level or a wrong
// par is noted and the run goes on, so one run can report several bad levels.
TEST(LevelData, EveryShippedLevelReadsAndHasAWinningSequence) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const char* family : {"Strips", "Shapes"}) {
    int checkSet = 0;
    for (int n = 1;; ++n) {
      std::string path = rt::AssetPath(std::string("Prefebs/Levels/") + family + "/Level" + std::to_string(n) + ".json");
      // The first missing number ends the family, so files must be numbered from 1 without gaps:
      // with Level7 missing, Level8 and later would go unchecked.
      if (!fs::exists(path)) break;
      std::string text, error;
      ASSERT_TRUE(rt::ReadTextFile(path, text));
      LevelData d;
      ASSERT_TRUE(LevelData::Parse(text, d, error)) << path << ": " << error;
      // The generator's par is the fewest moves, found within its search budget.
      SolverResult r = LevelSolver(d).SolveShortest(200'000);
      EXPECT_TRUE(r.solved) << path;
      // A file without a par reads as -1 and fails here too. Changing a level's layout can change
      // its fewest moves, and its par must then change with it.
      EXPECT_EQ(static_cast<int>(r.moves.size()), d.par) << path;
      ++files;
      checkSet += d.checkSet ? 1 : 0;
      // Every level of a family carries its par and rating from the generator.
      EXPECT_GE(d.par, 1) << path;
      EXPECT_GE(d.difficulty, 0) << path;
    }
    // The check set stands outside the families' progression.
    EXPECT_EQ(checkSet, 0) << family << " ships levels built from the check set in its progression";
  }
  // Without this floor, a wrong asset path would end both loops at their first file and the test
  // would pass without checking a level.
  EXPECT_GE(files, 200);
  // ... as a set of its own, every level of it built from the check set and winnable.
  int check = 0;
  // These levels are held to less than the families: they must be marked as check set and be
  // winnable, but their move count is not compared with a par.
  for (int n = 1;; ++n) {
    std::string path = rt::AssetPath("Prefebs/Levels/Check/Level" + std::to_string(n) + ".json");
    if (!fs::exists(path)) break;
    std::string text, error;
    ASSERT_TRUE(rt::ReadTextFile(path, text));
    LevelData d;
    ASSERT_TRUE(LevelData::Parse(text, d, error)) << path << ": " << error;
    EXPECT_TRUE(d.checkSet) << path;
    EXPECT_TRUE(LevelSolver(d).Solve().solved) << path;
    ++check;
  }
  // Guards against an empty or misplaced folder, as the floor of 200 does for the families.
  EXPECT_GE(check, 1);
}

// The level map and the next-level button go as far as the settings say: as
// far as the level files a family ships, no further and no shorter.
TEST(LevelData, TheSettingsCountAsManyLevelsAsEachFamilyShips) {
  rt::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.Load(rt::AssetPath("settings.json"), &error)) << error;
  // The fallback of -1 can't equal a number of files, so a missing setting fails here instead of
  // passing by chance. Adding or removing a level file means changing the matching count in
  // settings.json.
  EXPECT_EQ(settings.Int("levels.strips", -1), ShippedLevelCount("Strips"));
  EXPECT_EQ(settings.Int("levels.shapes", -1), ShippedLevelCount("Shapes"));
}

}  // namespace
