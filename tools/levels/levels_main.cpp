// Makes the shipped levels of both families with the game's level generator
// and proves each one: the solver's fewest moves, then the real game, run here
// headless (gameplay screen, physics, tap path), winning with those moves.
// Writes assets/Prefebs/Levels/<Family>/Level<N>.json, the report
// (docs/level_report/report.md and report.png) and the level counts in assets/settings.json.
//
//   screwfall_levels [--out DIR] [--settings FILE] [--count N] [--seed N] [--jobs N]
//   screwfall_levels --check strips:N [--out DIR]   one level made again, compared with the file
//   screwfall_levels --rate DIR [--name N]          the report's figures of the levels in DIR (docs/level_report/N.md)
//   screwfall_levels --daily YYYY-MM-DD [--write FILE]  the daily puzzle of a date
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/Autoplay.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelController.h"
#include "game/play/LevelGenerator.h"
#include "game/screens/GamePlayScreen.h"
#include "game/screens/Screens.h"
#include "game/state/GameManager.h"
#include "platform/core/data.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera2d.h"
#include "platform/ui/ui_system.h"
#include "game/play/DailyPuzzle.h"
#include "tools/levels/LevelProof.h"

namespace fs = std::filesystem;

namespace {

// Indexed by the integer value of LevelType, so this order has to match the enum. The same strings
// name the level folders, fill Row::family and head the report's sections, so a rename here moves
// the files too.
const char* kFamilies[] = {"Strips", "Shapes"};

// What is known of one level. In a full run it is filled in a child process and reaches the parent
// as a line of text, so a new field has to be added to RowLine and ParseRow at the same position,
// or the fields after it are read wrongly.
struct Row {
  std::string family;
  int number = 0;
  std::string idea, board;
  int width = 0, height = 0, lattice = 0, plates = 0, holes = 0;
  LevelRating rating;
  bool hard = false, teaches = false;
  std::string special;
  int tried = 0;       // layouts tried
  int proofs = 0;      // candidates played in the real game
  // Wall-clock seconds. The proof time starts when generation ends and stops at the accepted
  // candidate, so it includes the candidates refused before it.
  double genSeconds = 0, proofSeconds = 0;
};

// Tab-separated, ended by a newline, with flags as 1 or 0. An empty special is written as "-" and
// turned back by ParseRow. The text fields must hold no tab or newline, since those are what split
// the fields and the rows.
std::string RowLine(const Row& r) {
  std::ostringstream o;
  o << r.family << '\t' << r.number << '\t' << r.idea << '\t' << r.board << '\t' << r.width << '\t' << r.height << '\t'
    << r.lattice << '\t' << r.plates << '\t' << r.holes << '\t' << r.rating.par << '\t' << r.rating.tenths << '\t'
    << r.rating.tapperWins << '\t' << r.rating.tapperStuck << '\t' << r.rating.states << '\t' << r.rating.oneChoice
    << '\t' << r.hard << '\t' << r.teaches << '\t' << (r.special.empty() ? "-" : r.special) << '\t' << r.tried << '\t'
    << r.proofs << '\t' << r.genSeconds << '\t' << r.proofSeconds << '\n';
  return o.str();
}

// The reverse of RowLine, relying on position alone. Each call of next() is its own statement
// because the calls share one stream and have to run in the written order. A number field that
// does not begin with a number makes std::stoi and its kin throw.
Row ParseRow(const std::string& line) {
  std::istringstream in(line);
  Row r;
  std::string f;
  auto next = [&] {
    std::getline(in, f, '\t');
    return f;
  };
  r.family = next();
  r.number = std::stoi(next());
  r.idea = next();
  r.board = next();
  r.width = std::stoi(next());
  r.height = std::stoi(next());
  r.lattice = std::stoi(next());
  r.plates = std::stoi(next());
  r.holes = std::stoi(next());
  r.rating.par = std::stoi(next());
  r.rating.tenths = std::stoi(next());
  r.rating.tapperWins = std::stoi(next());
  r.rating.tapperStuck = std::stoi(next());
  r.rating.states = std::stoull(next());
  r.rating.oneChoice = std::stoi(next());
  r.hard = next() == "1";
  r.teaches = next() == "1";
  r.special = next();
  if (r.special == "-") r.special.clear();
  r.tried = std::stoi(next());
  r.proofs = std::stoi(next());
  r.genSeconds = std::stod(next());
  r.proofSeconds = std::stod(next());
  return r;
}

// Binary mode keeps the bytes as given, which the byte-for-byte comparison of --check needs. The
// folder must exist beforehand, because an ofstream creates files but not folders; an unopened
// file gives false.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// A file that cannot be opened reads as an empty string, the same as an empty file. The callers
// live with that: --check then reports a difference, and SetLevelCounts finds no key and returns
// false.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One level: generated, proven, written. False when no candidate passes.
bool MakeLevel(LevelType family, int n, uint64_t seed, const std::string& folder, const std::string& settings,
               Row& row, std::string* text = nullptr) {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  LevelGenerator gen(LevelGenerator::PlanFor(family, n), seed);
  // Step is called until it returns true; only then are the attempts and the ranked candidates
  // read.
  while (!gen.Step(1)) {
  }
  const auto t1 = Clock::now();
  const LevelPlan& plan = gen.plan();
  // The plan's columns and the attempt count are filled before any proof, so the callers can print
  // how much was tried even when this returns false.
  row.family = kFamilies[static_cast<int>(family)];
  row.number = n;
  row.idea = plan.ideaName;
  row.board = plan.board;
  row.width = plan.width;
  row.height = plan.height;
  row.lattice = plan.lattice;
  row.hard = plan.hard;
  row.teaches = plan.teaches;
  row.special = plan.special;
  row.tried = gen.attempts();
  row.genSeconds = std::chrono::duration<double>(t1 - t0).count();
  // The candidates are played in the order Ranked gives them, and the first that wins in exactly
  // its par moves is taken. If the first two are refused and the third passes, proofs is 3.
  // Plates, holes and rating are copied from that candidate alone, so they stay at zero when none
  // passes.
  for (const GeneratedLevel& g : gen.Ranked()) {
    ++row.proofs;
    if (!PlaysThrough(g.data, family, n, settings)) continue;
    row.plates = static_cast<int>(g.data.plate.size());
    row.holes = static_cast<int>(g.data.holes.size());
    row.rating = g.rating;
    row.proofSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
    if (text) *text = g.text;
    // An empty folder means nothing is written, which is how --check gets the text without
    // touching the file it compares with. Otherwise a failed write makes the whole level count as
    // failed.
    if (!folder.empty()) return WriteFile(folder + "/" + row.family + "/Level" + std::to_string(n) + ".json", g.text);
    return true;
  }
  return false;
}

// --- the report

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  // An empty list gives 0 instead of a division by zero, as happens for a family with no level in
  // the range being averaged.
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// The two correlations come first, then the two mean win rates as fractions from 0 to 1, which the
// printing code multiplies by 100. FiguresOf fills this by position, so the order of the fields
// matters.
struct Figures {
  double ratingCorr = 0, tapperCorr = 0, tapperFirst = 0, tapperLast = 0;
};

// Over levels 31..100: the rank correlation of the rating and of the tapper's
// win rate with the level number, and the tapper's mean win rate over the first
// and the last 35 of them.
Figures FiguresOf(const std::vector<Row>& rows, const std::string& family) {
  std::vector<double> n, rating, tapper, first, last;
  for (const Row& r : rows)
    if (r.family == family && r.number >= 31 && r.number <= 100) {
      // The three lists grow together, so one index means one level in all of them. The win rate
      // stays a whole percent here, since scaling does not change ranks; only the means below
      // divide by 100.
      n.push_back(r.number);
      rating.push_back(r.rating.tenths);
      tapper.push_back(r.rating.tapperWins);
      (r.number <= 65 ? first : last).push_back(r.rating.tapperWins / 100.0);
    }
  return {LevelGenerator::RankCorrelation(n, rating), LevelGenerator::RankCorrelation(n, tapper), Mean(first),
          Mean(last)};
}

// Draws one panel for each family as SVG text, writes it beside the wanted picture, has the
// rsvg-convert program turn it into a PNG and then removes the SVG.
void Plot(const std::vector<Row>& rows, const std::string& png, const std::string& title) {
  const int w = 1400, h = 1000, pad = 70;
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\">\n"
    << "<rect width=\"" << w << "\" height=\"" << h << "\" fill=\"#ffffff\"/>\n";
  // Half of the height less one pad: (1000 - 70) / 2 = 465. The first panel then runs from y 20 to
  // 415 and the second from 485 to 880, leaving 70 pixels under each for the level numbers.
  const double panel = (h - pad) / 2.0;
  // The highest level number over both families, so that the two panels share one horizontal
  // scale. Starting at 1 keeps the scale defined when there are no rows.
  int count = 1;
  for (const Row& r : rows) count = std::max(count, r.number);
  for (int f = 0; f < 2; ++f) {
    const double top = 20 + f * panel, bottom = top + panel - pad, left = pad, right = w - 30;
    s << "<text x=\"" << left << "\" y=\"" << top + 14 << "\" font-family=\"sans-serif\" font-size=\"20\" fill=\"#222\">"
      << kFamilies[f] << " " << title
      << ": rating (blue, 0..100), random tapper's win rate (green, 0..100%), par (orange, 0..40); hard levels red; "
         "new idea grey</text>\n";
    s << "<rect x=\"" << left << "\" y=\"" << top + 24 << "\" width=\"" << right - left << "\" height=\""
      << bottom - top - 24 << "\" fill=\"none\" stroke=\"#999\"/>\n";
    // Level 1 lands on the left edge and the last level on the right. With 100 levels, level 10 is
    // at 70 + 9 * 1300 / 99, about 188. The max keeps a single level from dividing by zero.
    auto x = [&](int n) { return left + (n - 1) * (right - left) / std::max(1, count - 1); };
    // SVG's y grows downwards, so values are taken off the bottom. A value equal to hi lands at
    // top + 34, ten pixels inside the frame. In the first panel a rating of 500 tenths is at 415 -
    // 0.5 * 361 = 234.5.
    auto y = [&](double v, double hi) { return bottom - v / hi * (bottom - top - 34); };
    for (int n = 10; n <= count; n += 10)
      s << "<line x1=\"" << x(n) << "\" y1=\"" << bottom << "\" x2=\"" << x(n) << "\" y2=\"" << top + 24
        << "\" stroke=\"#eee\"/><text x=\"" << x(n) << "\" y=\"" << bottom + 22
        << "\" font-family=\"sans-serif\" font-size=\"16\" text-anchor=\"middle\" fill=\"#444\">" << n << "</text>\n";
    std::vector<const Row*> fam;
    for (const Row& r : rows)
      if (r.family == kFamilies[f]) fam.push_back(&r);
    // The polylines join their points in list order, so the levels must be in number order here
    // whatever order the rows came in.
    std::sort(fam.begin(), fam.end(), [](const Row* a, const Row* b) { return a->number < b->number; });
    for (const Row* r : fam)
      if (r->teaches)
        s << "<line x1=\"" << x(r->number) << "\" y1=\"" << bottom << "\" x2=\"" << x(r->number) << "\" y2=\""
          << top + 24 << "\" stroke=\"#bbb\" stroke-dasharray=\"6,4\"/>\n";
    // One curve: its colour, the value that reaches the top of the panel, and how to read it from
    // a row. The ratings are stored in tenths, hence a top of 1000 for a scale of 0 to 100.
    struct Series {
      const char* colour;
      double hi;
      double (*value)(const Row&);
    };
    const Series series[] = {
        {"#2a6fdb", 1000, [](const Row& r) { return static_cast<double>(r.rating.tenths); }},
        {"#2a9d3a", 100, [](const Row& r) { return static_cast<double>(r.rating.tapperWins); }},
        {"#f08a24", 40, [](const Row& r) { return static_cast<double>(r.rating.par); }},
    };
    for (const Series& se : series) {
      s << "<polyline fill=\"none\" stroke=\"" << se.colour << "\" stroke-width=\"2.5\" points=\"";
      // Values above the top are drawn at the top, so a par of 45 shows as 40 and the curve stays
      // inside its frame.
      for (const Row* r : fam) s << x(r->number) << "," << y(std::min(se.hi, se.value(*r)), se.hi) << " ";
      s << "\"/>\n";
    }
    // The dots come after the curves because SVG paints in document order, and they have to lie on
    // top of the rating line.
    for (const Row* r : fam)
      if (r->hard)
        s << "<circle cx=\"" << x(r->number) << "\" cy=\"" << y(r->rating.tenths, 1000)
          << "\" r=\"6\" fill=\"#d62828\"/>\n";
  }
  s << "</svg>\n";
  const std::string svg = png + ".svg";
  WriteFile(svg, s.str());
  const std::string cmd = "rsvg-convert -o '" + png + "' '" + svg + "'";
  // A failed conversion is only reported: the caller goes on, the Markdown report stands and the
  // run's exit code does not change.
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "screwfall_levels: rsvg-convert failed for %s\n", png.c_str());
  fs::remove(svg);
}

// Any value other than 0 and 1 is named diamond. Rows made by --rate leave the lattice at 0, so
// they read as grid.
std::string LatticeName(int l) { return l == 0 ? "grid" : l == 1 ? "offset rows" : "diamond"; }

// Writes name.md and name.png into a folder that must already exist. The timings flag picks the
// heading and the plot's title; no times are put in the report either way.
void Report(const std::vector<Row>& rows, const std::string& folder, const std::string& name, const std::string& intro,
            bool timings) {
  std::ostringstream o;
  o << "# " << (timings ? "Shipped levels" : "Levels rated") << "\n\n" << intro << "\n\n";
  o << "Rating (0..100) = 30% search effort (log10 of the states the solver visits, over 6), 15% moves with one "
       "safe choice over par, 20% par over 30, 25% the random tapper's losses and 10% the tapper's dead ends (runs "
       "that walk into a board with no move left). The random tapper makes any legal move, one every 2.5 s of "
       "the countdown, 100 runs a level.\n\n";
  o << "| family | rank corr. of rating with level (31-100) | rank corr. of tapper win rate with level | tapper win "
       "rate 31-65 | 66-100 |\n|---|---:|---:|---:|---:|\n";
  for (const char* f : kFamilies) {
    Figures fig = FiguresOf(rows, f);
    char buf[200];
    std::snprintf(buf, sizeof buf, "| %s | %.2f | %.2f | %.0f%% | %.0f%% |\n", f, fig.ratingCorr, fig.tapperCorr,
                  fig.tapperFirst * 100, fig.tapperLast * 100);
    o << buf;
  }
  o << "\n";
  for (const char* f : kFamilies) {
    o << "## " << f << "\n\n| level | idea | board | size | holes | plates | par | rating | tapper wins | dead ends | "
         "states | special | hard |\n|---:|---|---|---|---:|---:|---:|---:|---:|---:|---:|---|---|\n";
    // Copies, so that sorting them leaves the caller's rows in their own order.
    std::vector<Row> fam;
    for (const Row& r : rows)
      if (r.family == f) fam.push_back(r);
    std::sort(fam.begin(), fam.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
    for (const Row& r : fam) {
      char buf[400];
      // The buffer bounds a table line: snprintf would cut a longer one, newline included, so
      // widen it along with the columns. Tenths are divided by 10.0, so 637 prints as 63.7.
      std::snprintf(buf, sizeof buf, "| %d | %s%s | %s, %s | %d x %d | %d | %d | %d | %.1f | %d%% | %d%% | %llu | %s | %s |\n",
                    r.number, r.idea.c_str(), r.teaches ? " (new)" : "", r.board.c_str(), LatticeName(r.lattice).c_str(),
                    r.width, r.height, r.holes, r.plates, r.rating.par, r.rating.tenths / 10.0, r.rating.tapperWins,
                    r.rating.tapperStuck, static_cast<unsigned long long>(r.rating.states), r.special.c_str(),
                    r.hard ? "hard" : "");
      o << buf;
    }
    o << "\n";
  }
  WriteFile(folder + "/" + name + ".md", o.str());
  Plot(rows, folder + "/" + name + ".png", timings ? "" : "(rated)");
}

// The level counts in settings.json follow the files (only those two numbers change).
bool SetLevelCounts(const std::string& file, int count) {
  // The file is edited as text, not parsed and written again, so its layout and the other settings
  // stay byte for byte. Nothing is written unless both keys are found.
  std::string text = ReadFile(file);
  for (const char* key : {"\"strips\":", "\"shapes\":"}) {
    const size_t levels = text.find("\"levels\":");
    if (levels == std::string::npos) return false;
    // The search starts at the "levels" key, so the same key earlier in the file is passed over.
    // It is done afresh for each key, because a replacement of another length shifts what follows.
    const size_t at = text.find(key, levels);
    if (at == std::string::npos) return false;
    size_t v = at + std::string(key).size();
    while (v < text.size() && text[v] == ' ') ++v;
    size_t e = v;
    while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e]))) ++e;
    // Only the digits are swapped: with a count of 80, "strips": 100 becomes "strips": 80, and the
    // space before the number is kept.
    text.replace(v, e - v, std::to_string(count));
  }
  return WriteFile(file, text);
}

// Gives the word after the first match of the name. A name that is the last argument has no value
// and gives the fallback. An empty fallback lets main tell whether a mode was asked for.
std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback) {
  for (int k = 1; k + 1 < argc; ++k)
    if (argv[k] == name) return argv[k + 1];
  return fallback;
}

// For strips:12 the colon is at 6 and the rest reads as 12. Text that is no number becomes 0 under
// atoi and is refused by the last test. The family may already be set when this returns false, so
// callers must check the result first.
bool ParseLevel(const std::string& s, LevelType& family, int& n) {
  const size_t colon = s.find(':');
  if (colon == std::string::npos) return false;
  const std::string f = s.substr(0, colon);
  if (f != "strips" && f != "shapes") return false;
  family = f == "shapes" ? LevelType::Shapes : LevelType::Strips;
  n = std::atoi(s.c_str() + colon + 1);
  return n >= 1;
}

}  // namespace

// The first of --check, --rate and --daily with a value decides the mode and returns; without one
// the whole set is made. The exit code is 0 for success, 1 for a level or puzzle that failed or
// differs, and 2 for an argument that cannot be read.
int main(int argc, char** argv) {
  // Headless: no sound card, no window.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The final 0 keeps a driver already chosen in the environment. Both are set before the forks,
  // so the children inherit them.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  const std::string out = Option(argc, argv, "--out", rt::AssetPath("Prefebs/Levels"));
  // The report is for us, not for players: it goes beside the docs, outside the packaged assets.
  const std::string reportDir = Option(
      argc, argv, "--report-dir", (fs::path(rt::AssetPath("")).parent_path().parent_path() / "docs" / "level_report").string());
  const std::string settingsFile = Option(argc, argv, "--settings", rt::AssetPath("settings.json"));
  const int count = std::atoi(Option(argc, argv, "--count", "100").c_str());
  const uint64_t seed = std::strtoull(Option(argc, argv, "--seed", std::to_string(LevelGenerator::kFamilySeed)).c_str(), nullptr, 10);
  // At least 1, since the job count is a divisor when the levels are shared out.
  const int jobs = std::max(1, std::atoi(Option(argc, argv, "--jobs", "6").c_str()));

  // One level made again and compared, byte for byte, with the file in the folder.
  if (const std::string check = Option(argc, argv, "--check", ""); !check.empty()) {
    LevelType family;
    int n = 0;
    if (!ParseLevel(check, family, n)) {
      std::fprintf(stderr, "screwfall_levels: --check wants strips:N or shapes:N\n");
      return 2;
    }
    Row row;
    std::string text;
    if (!MakeLevel(family, n, seed, "", settingsFile, row, &text)) {
      std::printf("%s %d: no candidate proven (%d layouts, %d played)\n", kFamilies[static_cast<int>(family)], n, row.tried, row.proofs);
      return 1;
    }
    const std::string file = out + "/" + kFamilies[static_cast<int>(family)] + "/Level" + std::to_string(n) + ".json";
    const bool same = ReadFile(file) == text;
    std::printf("%s %d: par %d, rating %.1f, proven in the game; %s %s\n", kFamilies[static_cast<int>(family)], n,
                row.rating.par, row.rating.tenths / 10.0, same ? "identical to" : "DIFFERS from", file.c_str());
    return same ? 0 : 1;
  }

  // The figures of levels made elsewhere (the report's "before").
  if (const std::string dir = Option(argc, argv, "--rate", ""); !dir.empty()) {
    std::vector<Row> rows;
    for (int f = 0; f < 2; ++f)
      for (int n = 1;; ++n) {
        const std::string file = dir + "/" + kFamilies[f] + "/Level" + std::to_string(n) + ".json";
        // The first number without a file ends the family, so the numbering must have no gaps:
        // with 1 to 40 and 42 present, 42 is not rated. A file that does not parse is reported and
        // skipped, and the count goes on.
        if (!fs::exists(file)) break;
        LevelData d;
        std::string error;
        if (!LevelData::Parse(ReadFile(file), d, error)) {
          std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
          continue;
        }
        Row r;
        r.family = kFamilies[f];
        r.number = n;
        r.idea = d.checkSet ? "check set" : "-";
        r.board = "rectangle";
        r.width = static_cast<int>(d.boardSize.x);
        r.height = static_cast<int>(d.boardSize.y);
        r.plates = static_cast<int>(d.plate.size());
        r.holes = static_cast<int>(d.holes.size());
        r.hard = d.hard;
        // The seed depends on the level and family alone, so rating a folder again repeats its
        // figures. Level 2 gets 15838 in Strips and 15839 in Shapes.
        r.rating = LevelGenerator::Rate(d, static_cast<uint64_t>(n) * 7919 + static_cast<uint64_t>(f));
        rows.push_back(r);
      }
    const std::string name = Option(argc, argv, "--name", "before");
    fs::create_directories(reportDir);
    Report(rows, reportDir, name, "Levels of " + Option(argc, argv, "--label", dir) + ", rated by the generator's measures.", false);
    for (const char* f : kFamilies) {
      Figures fig = FiguresOf(rows, f);
      std::printf("%s: rating rank corr %.2f, tapper win-rate rank corr %.2f, tapper %.0f%% -> %.0f%%\n", f,
                  fig.ratingCorr, fig.tapperCorr, fig.tapperFirst * 100, fig.tapperLast * 100);
    }
    return 0;
  }

  // The daily puzzle of a date, written to a file (for screenshots and comparisons).
  if (const std::string date = Option(argc, argv, "--daily", ""); !date.empty()) {
    int day = 0;
    if (!DailyPuzzle::DayOf(date, day)) {
      std::fprintf(stderr, "screwfall_levels: --daily wants YYYY-MM-DD\n");
      return 2;
    }
    DailyPuzzle puzzle(day);
    // As with the generator, stepping ends when Step returns true, which may also mean that no
    // puzzle was found; ready() tells the two apart before the text is used.
    while (!puzzle.Step()) {
    }
    if (!puzzle.ready()) {
      std::printf("%s: no puzzle\n", date.c_str());
      return 1;
    }
    const std::string write = Option(argc, argv, "--write", "");
    if (!write.empty()) WriteFile(write, puzzle.text());
    std::printf("%s (day %d): par %d, rating %.1f, %zu bytes\n", date.c_str(), day, puzzle.level().par,
                puzzle.level().difficulty, puzzle.text().size());
    return 0;
  }

  // The whole set, in `jobs` processes, each taking every jobs-th level.
  for (const char* f : kFamilies) {
    // Made before the loop below, because directory_iterator throws on a folder that does not
    // exist.
    fs::create_directories(out + "/" + f);
    for (const auto& e : fs::directory_iterator(out + "/" + f)) {
      const std::string name = e.path().filename().string();
      // Removes levels beyond the new count. The prefix test comes first, then atoi reads past
      // "Level" and stops at the dot, so Level51.json gives 51 and goes when the count is 50. A
      // name without a number there gives 0 and stays.
      if (name.rfind("Level", 0) == 0 && std::atoi(name.c_str() + 5) > count) fs::remove(e.path());
    }
  }
  // While the files change, a copy of the settings that lets the game open any number.
  const fs::path tmp = fs::temp_directory_path() / ("screwfall_levels_" + std::to_string(getpid()));
  // Each child leaves its rows here in a file of its own. The process id in the folder's name
  // keeps two runs at the same time apart.
  fs::create_directories(tmp);
  std::vector<pid_t> children;
  for (int k = 0; k < jobs; ++k) {
    // The proof sets GameManager::Instance, a single static pointer, so two proofs cannot share a
    // process. Each child has its own copy of it.
    const pid_t pid = fork();
    if (pid == 0) {
      // The index runs on across both families, so each level falls to exactly one child. With 100
      // levels and 6 jobs, child 0 starts with Strips 1, while Shapes 1 has index 100 and goes to
      // child 4.
      int index = 0, failed = 0;
      std::string rows;
      for (int f = 0; f < 2; ++f)
        for (int n = 1; n <= count; ++n, ++index) {
          if (index % jobs != k) continue;
          Row row;
          if (!MakeLevel(static_cast<LevelType>(f), n, seed, out, settingsFile, row)) {
            std::fprintf(stderr, "%s %d: no candidate proven (%d layouts, %d played)\n", kFamilies[f], n, row.tried, row.proofs);
            // A failed level does not stop the child: it makes the rest, then reports the failure
            // through its exit code.
            ++failed;
            continue;
          }
          std::printf("%s %d: %s, %s, %d plates, par %d, rating %.1f, tapper %d%%%s\n", kFamilies[f], n,
                      row.idea.c_str(), row.board.c_str(), row.plates, row.rating.par, row.rating.tenths / 10.0,
                      row.rating.tapperWins, row.hard ? " (hard)" : "");
          // The child leaves through _Exit, which does not flush stdio; without this, lines could
          // be lost when the output goes to a pipe or file.
          std::fflush(stdout);
          rows += RowLine(row);
        }
      WriteFile((tmp / ("rows" + std::to_string(k))).string(), rows);
      // Ends the child here, without the exit handlers and static destructors copied from the
      // parent, and keeps it from running on into the parent's code below.
      std::_Exit(failed ? 1 : 0);
    }
    children.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // Each child is waited for even after one has failed. WEXITSTATUS means something only for a
    // normal exit, so a child ended by a signal counts as failed.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::vector<Row> rows;
  for (int k = 0; k < jobs; ++k) {
    std::istringstream in(ReadFile((tmp / ("rows" + std::to_string(k))).string()));
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) rows.push_back(ParseRow(line));
  }
  fs::remove_all(tmp);
  // The temporary folder is gone by now in both cases. On failure the settings and the report stay
  // as they were, but the level files the children wrote remain.
  if (!ok) return 1;
  // The rows arrive child by child, so they are out of order. The family compares descending
  // because "Strips" sorts after "Shapes" and has to come first, as in kFamilies.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.family != b.family ? a.family > b.family : a.number < b.number;
  });
  if (!SetLevelCounts(settingsFile, count)) std::fprintf(stderr, "screwfall_levels: no level counts in %s\n", settingsFile.c_str());
  fs::create_directories(reportDir);
  Report(rows, reportDir, "report",
         "Made by `tools/levels/screwfall_levels` (see `docs/levels.md`): every level is the generator's, its fewest "
         "moves found by the solver and won with them by the real game, headless.",
         true);
  // Timings go to the console only: the report's bytes must not depend on them.
  std::vector<double> gen, proof;
  for (const Row& r : rows) {
    gen.push_back(r.genSeconds);
    proof.push_back(r.proofSeconds);
  }
  // Each list is sorted on its own, so one index no longer means one level. The middle element
  // serves as the median: of 200 values, index 100 is the upper of the middle two. Both lists have
  // the same length, so one test for empty covers both.
  std::sort(gen.begin(), gen.end());
  std::sort(proof.begin(), proof.end());
  if (!gen.empty())
    std::printf("generation a level: median %.2f s, worst %.2f s; game proof: median %.2f s, worst %.2f s\n",
                gen[gen.size() / 2], gen.back(), proof[proof.size() / 2], proof.back());
  for (const char* f : kFamilies) {
    Figures fig = FiguresOf(rows, f);
    std::printf("%s: rating rank corr %.2f, tapper win-rate rank corr %.2f, tapper %.0f%% -> %.0f%%\n", f,
                fig.ratingCorr, fig.tapperCorr, fig.tapperFirst * 100, fig.tapperLast * 100);
  }
  return 0;
}
