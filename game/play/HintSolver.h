// The solver at work while a level is played, a slice a frame on the frame
// loop ("play.solver.statesPerFrame" states, so no frame grows long): after
// every move it reads the board (BoardReader) and searches for the fewest
// moves that win from there. That answer is both the hint (its next move,
// shown with the hand: first the screw, then the hole) and the dead-end
// check: when the search proves no way, a second, relaxed search that gives
// the player every benefit of the doubt must prove it too before the level
// controller says "No way out". A search that runs out of its states
// ("play.solver.maxStates") says nothing.
#pragma once

#include <memory>

#include "LevelData.h"
#include "LevelSolver.h"
#include "OnboardingHand.h"
#include "SolverSearch.h"
#include "platform/core/object.h"

class LevelController;


class HintSolver : public rt::ComponentOf<HintSolver> {
 public:
  enum class Verdict { Unknown, Winnable, Lost, Undecided };

  // The verdict on the board as it stands now.
  Verdict verdict() const { return verdict_; }
  // The next move of a shortest solution from the board now, once known.
  bool HasPlan() const { return verdict_ == Verdict::Winnable && !plan_.empty(); }
  SolverMove NextMove() const { return plan_.empty() ? SolverMove{} : plan_.front(); }
  const std::vector<SolverMove>& plan() const { return plan_; }
  const LevelSolver::Board& board() const { return board_; }
  bool searching() const { return search_ && !search_->done(); }
  const LevelSolver* solver() const { return solver_.get(); }

  // The hint button: shows the next move once it is known (at once when it
  // is). False when none can come (the board is lost or the search gave up).
  bool RequestHint();
  bool hintShowing() const { return hinted_; }
  bool hintPending() const { return pending_; }
  OnboardingHand* hand() const { return hand_.get(); }

  // Counts over the level, for tests and the log.
  int deadEnds() const { return deadEnds_; }
  int silent() const { return silent_; }
  int searches() const { return searches_; }

  void OnUpdate() override;

 private:
  bool Load();
  void NewBoard(const LevelSolver::Board& b);
  void Settle();
  void ShowHint();
  void UpdateHint();
  void StopHint();
  rt::Object* HoleObject(int index) const;

  rt::Ref<LevelController> controller_;
  LevelData data_;
  std::shared_ptr<LevelSolver> solver_;
  bool loaded_ = false;
  double since_ = -1;
  bool haveBoard_ = false;
  LevelSolver::Board board_;
  std::shared_ptr<SolverSearch> search_;
  std::vector<SolverMove> plan_;
  Verdict verdict_ = Verdict::Unknown;
  bool pending_ = false;
  bool hinted_ = false;
  SolverMove hint_;
  rt::Ref<OnboardingHand> hand_;
  int deadEnds_ = 0, silent_ = 0, searches_ = 0;
};
