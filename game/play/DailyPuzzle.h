// The daily puzzle: one level a calendar day, the same for every player on
// that date, made on the device by the level generator from the day's number
// and a fixed seed, and kept only when the solver has found its fewest moves.
// Made in slices (`Step`, a layout or two a frame) so the frame loop goes on
// and a progress bar can show `progress()`.
#pragma once

#include <string>

#include "game/play/LevelGenerator.h"

class DailyPuzzle {
 public:
  static constexpr uint64_t kSeed = 20270102;
  // Days since 1970-01-01 of a "YYYY-MM-DD" date; false for anything else.
  static bool DayOf(const std::string& date, int& day);
  // The template path the gameplay screen loads the day's puzzle from.
  static std::string TemplatePath(int day);

  explicit DailyPuzzle(int day);
  // One slice of work; true once the puzzle is ready or can't be made.
  bool Step(int layouts = 1);
  bool done() const { return done_; }
  bool ready() const { return ready_; }
  float progress() const { return done_ ? 1.0f : generator_.progress(); }
  int day() const { return day_; }
  const std::string& text() const { return text_; }
  const LevelData& level() const { return level_; }

 private:
  int day_;
  LevelGenerator generator_;
  bool done_ = false, ready_ = false;
  std::string text_;
  LevelData level_;
};
