// The level generator: the same seed gives the same bytes, every level it
// keeps is one the solver clears in its par, and the daily puzzle of a date is
// the same wherever it is made.
#include <gtest/gtest.h>

#include "game/play/DailyPuzzle.h"
#include "game/play/LevelGenerator.h"
#include "game/play/LevelSolver.h"

namespace {

// Runs a fresh generator until Step reports it is done and returns the text of the first ranked
// level, or an empty string when no candidate was kept.
std::string Make(LevelType family, int n, uint64_t seed) {
  LevelGenerator g(LevelGenerator::PlanFor(family, n), seed);
  while (!g.Step(2)) {
  }
  std::vector<GeneratedLevel> ranked = g.Ranked();
  return ranked.empty() ? std::string() : ranked.front().text;
}

TEST(LevelGenerator, TheSameSeedGivesTheSameLevelAndEveryCandidateIsSolvedInItsPar) {
  struct Case {
    LevelType family;
    int number;
  };
  // A level of each family's first ideas (small ones, to keep this quick).
  for (Case c : {Case{LevelType::Strips, 2}, Case{LevelType::Strips, 22}, Case{LevelType::Shapes, 3},
                 Case{LevelType::Shapes, 42}}) {
    const std::string a = Make(c.family, c.number, 7), b = Make(c.family, c.number, 7);
    // Checked first because two empty results would compare equal below and hide a generator that
    // kept nothing.
    ASSERT_FALSE(a.empty()) << c.number;
    EXPECT_EQ(a, b) << c.number;
    EXPECT_NE(a, Make(c.family, c.number, 8)) << c.number;
    LevelData d;
    std::string error;
    ASSERT_TRUE(LevelData::Parse(a, d, error)) << error;
    // Par has to equal the length of the shortest solution, so a level that can be cleared in
    // fewer moves fails too.
    SolverResult r = LevelSolver(d).SolveShortest(200'000);
    ASSERT_TRUE(r.solved) << a;
    EXPECT_EQ(static_cast<int>(r.moves.size()), d.par) << a;
  }
}

TEST(LevelGenerator, TheFamiliesHaveTheirOwnIdeasEveryTwentyLevels) {
  for (LevelType f : {LevelType::Strips, LevelType::Shapes}) {
    std::string last;
    for (int n = 1; n <= 100; ++n) {
      LevelPlan p = LevelGenerator::PlanFor(f, n);
      // Teaching levels are 21, 41, 61 and 81; level 1 also gives n % 20 == 1 but is excluded by n
      // > 20.
      EXPECT_EQ(p.teaches, n > 20 && n % 20 == 1) << n;
      if (p.teaches) {
        EXPECT_NE(p.ideaName, last) << n;
      }
      // Updated on each level, so the check at 21 compares against level 20's idea.
      last = p.ideaName;
    }
  }
  EXPECT_NE(LevelGenerator::PlanFor(LevelType::Strips, 41).ideaName, LevelGenerator::PlanFor(LevelType::Shapes, 41).ideaName);
}

TEST(LevelGenerator, RankCorrelation) {
  struct Case {
    std::vector<double> a, b;
    double want;
  };
  // In the third case the ranks differ by 0, 1, 1, 1, 1, so the squares sum to 4 and 1 -
  // 6*4/(5*24) = 0.8.
  const Case cases[] = {
      {{1, 2, 3, 4}, {10, 20, 30, 40}, 1.0},
      {{1, 2, 3, 4}, {4, 3, 2, 1}, -1.0},
      {{1, 2, 3, 4, 5}, {1, 3, 2, 5, 4}, 0.8},
      {{1, 2, 3}, {5, 5, 5}, 0.0},  // no order at all
  };
  for (const Case& c : cases) EXPECT_NEAR(LevelGenerator::RankCorrelation(c.a, c.b), c.want, 1e-9);
}

TEST(DailyPuzzle, ADateIsReadOrRefused) {
  struct Case {
    const char* text;
    bool ok;
    int day;
  };
  // Days count from 1970-01-01: 57 years of 365 days plus 14 leap days, plus 1, give 20820.
  // "2027-1-02x" has the ten characters of a valid date, so length alone can't refuse it.
  const Case cases[] = {
      {"1970-01-01", true, 0},   {"2027-01-02", true, 20820}, {"2028-02-29", true, 21243},
      {"2027-02-29", false, 0},  {"2027-13-01", false, 0},    {"27-01-02", false, 0},
      {"2027-1-02x", false, 0},  {"", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that day 0 must really be written.
    int day = -1;
    EXPECT_EQ(DailyPuzzle::DayOf(c.text, day), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(day, c.day) << c.text;
    }
  }
}

TEST(DailyPuzzle, OneDayOnePuzzleTheSameEachTimeAndSolvedInItsPar) {
  int day = 0;
  ASSERT_TRUE(DailyPuzzle::DayOf("2027-01-02", day));
  DailyPuzzle a(day), b(day), next(day + 1);
  // Counts only the calls that left work to do; the finishing call is not included.
  int slices = 0;
  while (!a.Step()) ++slices;
  EXPECT_GT(slices, 0);  // made over several slices, not at once
  while (!b.Step()) {
  }
  while (!next.Step()) {
  }
  ASSERT_TRUE(a.ready());
  EXPECT_EQ(a.text(), b.text());
  EXPECT_NE(a.text(), next.text());
  SolverResult r = LevelSolver(a.level()).SolveShortest(200'000);
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(static_cast<int>(r.moves.size()), a.level().par);
}

}  // namespace
