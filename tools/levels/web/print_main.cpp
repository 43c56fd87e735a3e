// Prints what the generator makes, with nothing else linked in, so that the
// same code built for the browser (emcc, run under node) and for the desktop
// can be compared byte for byte (tools/levels/web_same_bytes.sh):
//   print_main daily YYYY-MM-DD      the day's daily puzzle
//   print_main strips|shapes N       every solved candidate of a family's level N, best first
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/play/DailyPuzzle.h"
#include "game/play/LevelGenerator.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string what = argv[1];
  if (what == "daily") {
    int day = 0;
    if (!DailyPuzzle::DayOf(argv[2], day)) return 2;
    DailyPuzzle p(day);
    while (!p.Step()) {
    }
    std::fwrite(p.text().data(), 1, p.text().size(), stdout);
    return p.ready() ? 0 : 1;
  }
  const LevelType family = what == "shapes" ? LevelType::Shapes : LevelType::Strips;
  LevelGenerator g(LevelGenerator::PlanFor(family, std::atoi(argv[2])), LevelGenerator::kFamilySeed);
  while (!g.Step(1)) {
  }
  for (const GeneratedLevel& l : g.Ranked()) std::fwrite(l.text.data(), 1, l.text.size(), stdout);
  return 0;
}
