/*
 * Turns a calendar date into a day number and makes that day's level from it. The constructor
 * seeds the generator with the day's plan, and repeated Step calls advance it until it finishes.
 * The best-ranked level is then copied out, so text and level are filled only once ready() is
 * true.
 */
#include "DailyPuzzle.h"

#include <cctype>

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Months count from March, which puts the leap day last: 1 January gives (153 * 10 + 2) / 5 + 0
  // = 306.
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

bool DailyPuzzle::DayOf(const std::string& date, int& day) {
  // Checking shape and digits first keeps std::stoi from throwing; on false, day is left
  // untouched.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return false;
  for (size_t k : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (!std::isdigit(static_cast<unsigned char>(date[k]))) return false;
  const int y = std::stoi(date.substr(0, 4)), m = std::stoi(date.substr(5, 2)), d = std::stoi(date.substr(8, 2));
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return false;
  day = DaysFromCivil(y, m, d);
  return true;
}

std::string DailyPuzzle::TemplatePath(int day) { return "Prefebs/Levels/Daily/Level" + std::to_string(day); }

DailyPuzzle::DailyPuzzle(int day) : day_(day), generator_(LevelGenerator::DailyPlan(day), kSeed) {}

bool DailyPuzzle::Step(int layouts) {
  if (done_) return true;
  if (!generator_.Step(layouts)) return false;
  done_ = true;
  const std::vector<GeneratedLevel> ranked = generator_.Ranked();
  // An empty ranking ends as done but not ready, so callers stop stepping.
  if (ranked.empty()) return true;
  text_ = ranked.front().text;
  level_ = ranked.front().data;
  ready_ = true;
  return true;
}
