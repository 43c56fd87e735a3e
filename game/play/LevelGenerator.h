// Makes levels from a seed: the shipped families, the levels past their end
// and the daily puzzle all come from here. Everything a level's bytes depend
// on is integer arithmetic over our own random source, so a seed gives the
// same file on every build. A candidate counts only when the solver finds its
// fewest moves; the real game's proof (physics, taps) is the caller's, since
// it needs a gameplay screen (tools/levels/screwfall_levels plays each one).
//
// Work comes in slices (`Step`), so a caller on the frame loop can spread a
// level over several frames and show its progress.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/LevelData.h"
#include "game/state/LevelType.h"

// A small, fast random source with the same sequence everywhere.
class LevelRandom {
 public:
  explicit LevelRandom(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool Chance(int perMille) { return Below(1000) < perMille; }

 private:
  uint64_t s_;
};

// How a level measures, from the solver and a random tapper (all whole numbers,
// so the figures are the same on every build).
struct LevelRating {
  int par = 0;
  uint64_t states = 0;
  int oneChoice = 0;     // moves of the solution with one safe choice
  int tapperWins = 0;    // of kTapperRuns random tappers, how many win before the timer
  int tapperStuck = 0;   // ... and how many walk into a board with no move left
  int tenths = 0;        // the rating, 0..1000 (tenths of a point of 0..100)
  static constexpr int kTapperRuns = 100;
  double Rating() const { return tenths / 10.0; }
  double TapperWinRate() const { return tapperWins / static_cast<double>(kTapperRuns); }
};

// What the curve asks of one level.
struct LevelPlan {
  LevelType family = LevelType::Strips;
  int number = 1;          // 1-based; the daily puzzle uses its day number
  bool daily = false;
  int target = 200;        // rating sought, tenths
  bool hard = false;
  bool teaches = false;    // the first level of an idea
  int idea = 0;            // index into the family's ideas
  std::string ideaName;
  std::string board;       // outline name
  int width = 900, height = 1200, radius = 60;
  int lattice = 0;         // 0 square grid, 1 offset rows, 2 diamond
  int step = 150;
  int plates = 2;
  int spares = 3;
  int hidden = 0;          // spare holes under a plate's body
  int stackPerMille = 500; // how often a new plate lies on the ones there
  int maxBar = 3;          // longest bar, in lattice points
  int hullPerMille = 0;    // Shapes: share of plates drawn as a convex chunk
  int minPlateHoles = 2, maxPlateHoles = 3;
  std::string special;     // "key", "brush", "reward", "key+brush" or empty
  bool needsTool = false;  // a teaching level that can't be won without its tool
  int timer = 60;
  int candidates = 10;     // solved candidates to choose from
  int attempts = 600;      // layouts tried at most
  uint64_t maxStates = 200'000;
  uint64_t statesPerChoice = 20'000;  // the search that settles whether a move is safe
};

struct GeneratedLevel {
  std::string text;  // the level file, as shipped
  LevelData data;
  LevelRating rating;
  int attempt = 0;
};

class LevelGenerator {
 public:
  // The family's curve and ideas at level `number` (1-based, no end).
  static LevelPlan PlanFor(LevelType family, int number);
  // The daily puzzle of a day (days since 1970-01-01): a middling level of one of the ideas.
  static LevelPlan DailyPlan(int day);
  // A level past the family's shipped ones, made on the device: the family's curve, lighter searches.
  static LevelPlan EndlessPlan(LevelType family, int number);
  // The seed of the shipped families and the levels past them.
  static constexpr uint64_t kFamilySeed = 20270102;
  static const std::vector<std::string>& IdeaNames(LevelType family);

  LevelGenerator(LevelPlan plan, uint64_t seed);

  // Tries up to `layouts` more layouts; true once the work is done (enough
  // candidates, or the attempts used up).
  bool Step(int layouts = 1);
  bool done() const { return done_; }
  float progress() const;
  const LevelPlan& plan() const { return plan_; }
  // The solved candidates, nearest the plan's target first (ties by the order found).
  std::vector<GeneratedLevel> Ranked() const;
  int attempts() const { return attempt_; }

  // Rates a level (for the report, also of files made elsewhere). `seed` drives the tapper.
  static LevelRating Rate(const LevelData& level, uint64_t seed, uint64_t maxStates = 200'000,
                          uint64_t statesPerChoice = 20'000);
  // The rating from the measures (tenths, 0..1000).
  static int RatingTenths(const LevelRating& r);
  // Spearman's rank correlation (ties share their mean rank).
  static double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

 private:
  bool TryOne();
  LevelPlan plan_;
  LevelRandom rng_;
  int attempt_ = 0;
  bool done_ = false;
  std::vector<GeneratedLevel> found_;
};
