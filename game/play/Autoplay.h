// Plays the solver's moves into the level on screen through the real tap path
// (taps at the holes' world points, routed like the player's), waiting for
// each hole to become tappable. Reports each level's result and time; with
// `playOn` it presses the win panel's next-level button and goes on.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "game/play/LevelSolver.h"

class Autoplay : public rt::ComponentOf<Autoplay> {
 public:
  bool playOn = false;
  int levelsToPlay = 0;       // with playOn: stop after this many (0: the whole family)
  float stepTimeout = 12;     // seconds a hole may stay untappable before the run gives up
  bool quitWhenDone = true;
  float settleSeconds = 3;    // after the last level, before quitting
  int hintAfter = -1;         // >= 0: after this many moves tap the hint button and stop playing

  // Results so far, one line per level ("Strips 3: won in 14.2 s").
  const std::vector<std::string>& results() const { return results_; }
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  rt::Routine Play();
  void Report(const std::string& line, bool failure);

  std::vector<std::string> results_;
  bool finished_ = false;
  bool failed_ = false;
  int screenLoadsSeen_ = -1;
  int played_ = 0;
};
