#include "HintSolver.h"

#include <algorithm>

#include "BoardReader.h"
#include "LevelController.h"
#include "OnboardingHand.h"
#include "ScrewCheck.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"

bool HintSolver::Load() {
  if (loaded_) return solver_ != nullptr;
  loaded_ = true;
  if (!controller_ || !BoardReader::LoadLevel(*controller_, data_)) return false;
  solver_ = std::make_shared<LevelSolver>(data_);
  return true;
}

rt::Object* HintSolver::HoleObject(int index) const {
  LevelController* lc = controller_.get();
  return lc ? BoardReader::Hole(*lc, index) : nullptr;
}

void HintSolver::OnUpdate() {
  if (!controller_) controller_ = runtime().FindComponent<LevelController>();
  LevelController* lc = controller_.get();
  if (!lc || !lc->started()) return;
  bool onScreen = false;
  lc->OnLevel([&](auto& l) { return onScreen = l.started(); });
  if (!onScreen || !Load()) return;
  if (lc->isLevelFinalize) {
    StopHint();
    pending_ = false;
    return;
  }
  // The search from the start begins with the level (the board is the file's
  // until the first move); the holes learn what covers them in the first
  // physics steps, so the board on screen is read from a moment later on.
  if (since_ < 0) {
    since_ = time().time;
    NewBoard(solver_->StartBoard());
  }
  LevelSolver::Board b;
  const bool readable =
      time().time - since_ >= std::clamp(settings().Float("play.solver.startDelay", 0.3f), 0.0f, 10.0f);
  // A plate on its way out may still brush a key or a brush: the board is read once it is gone.
  if (readable && BoardReader::Falling(*lc) == 0 && BoardReader::Read(*lc, *solver_, b) &&
      (!(b.state == board_.state) || b.hanging != board_.hanging || b.modelled != board_.modelled))
    NewBoard(b);
  if (search_ && !search_->done()) {
    const int budget = std::clamp(settings().Int("play.solver.statesPerFrame", 6000), 1, 10'000'000);
    if (search_->Step(static_cast<uint64_t>(budget))) Settle();
  }
  UpdateHint();
}

void HintSolver::NewBoard(const LevelSolver::Board& b) {
  const LevelSolver::Board before = board_;
  const bool had = haveBoard_;
  board_ = b;
  haveBoard_ = true;
  StopHint();
  // The player played the plan's next move: the rest of the plan is still a shortest way.
  if (had && verdict_ == Verdict::Winnable && !plan_.empty()) {
    LevelSolver::State s = before.state;
    int hang = -1;
    if (solver_->Apply(s, plan_.front(), &hang) && s == b.state) {
      plan_.erase(plan_.begin());
      search_.reset();
      if (!plan_.empty()) return;
    }
  }
  plan_.clear();
  verdict_ = Verdict::Unknown;
  if (!b.modelled) {
    verdict_ = Verdict::Undecided;  // the model can't say: nothing said, no hint
    ++silent_;
    search_.reset();
    return;
  }
  if (solver_->PlatesToGo(b.state) == 0) {
    verdict_ = Verdict::Winnable;
    search_.reset();
    return;
  }
  const uint64_t most = static_cast<uint64_t>(
      std::clamp(settings().Int("play.solver.maxStates", 500000), 1000, 100'000'000));
  search_ = std::make_shared<SolverSearch>(*solver_, b, SolverSearch::Mode::Shortest, most);
  ++searches_;
}

void HintSolver::Settle() {
  const SolverResult& r = search_->result();
  if (r.solved) {
    if (search_->mode() == SolverSearch::Mode::Shortest) {
      verdict_ = Verdict::Winnable;
      plan_ = r.moves;
    } else {
      verdict_ = Verdict::Undecided;  // won only with the benefit of the doubt: say nothing
      ++silent_;
    }
    search_.reset();
    return;
  }
  if (r.reason != "no winning sequence") {
    verdict_ = Verdict::Undecided;
    ++silent_;
    search_.reset();
    return;
  }
  if (search_->mode() == SolverSearch::Mode::Shortest) {
    // Proven lost as the model sees it: the relaxed search must agree.
    const uint64_t most = static_cast<uint64_t>(
        std::clamp(settings().Int("play.solver.maxStates", 500000), 1000, 100'000'000));
    search_ = std::make_shared<SolverSearch>(*solver_, board_, SolverSearch::Mode::Relaxed, most);
    return;
  }
  verdict_ = Verdict::Lost;
  ++deadEnds_;
  search_.reset();
  pending_ = false;
  rt::Log::Write("No way out");
  if (LevelController* lc = controller_.get()) lc->ShowNoWayOut();
}

bool HintSolver::RequestHint() {
  if (verdict_ == Verdict::Lost || verdict_ == Verdict::Undecided) return false;
  if (hinted_) return true;
  pending_ = true;
  if (HasPlan()) ShowHint();
  return true;
}

void HintSolver::ShowHint() {
  pending_ = false;
  hint_ = plan_.front();
  hinted_ = true;
  if (!hand_) {
    rt::Object* o = runtime().CreateObject("HintHand");
    hand_ = o->AddComponent<OnboardingHand>([](OnboardingHand& h) { h.tutorial = false; });
  }
  rt::Log::Write("Hint: " + std::to_string(hint_.from) + " > " + std::to_string(hint_.to));
  if (LevelController* lc = controller_.get()) lc->HintShown();
}

void HintSolver::StopHint() {
  hinted_ = false;
  if (OnboardingHand* h = hand_.get()) h->PointAt(nullptr);
}

void HintSolver::UpdateHint() {
  if (pending_ && HasPlan()) ShowHint();
  if (pending_ && (verdict_ == Verdict::Lost || verdict_ == Verdict::Undecided)) pending_ = false;
  if (!hinted_) return;
  LevelController* lc = controller_.get();
  rt::Object* from = HoleObject(hint_.from);
  bool lifted = false;
  if (lc)
    lc->OnLevel([&](auto& l) {
      auto* picked = l.Screw_Pick.get();
      return lifted = l.isSelected() && picked && &picked->object() == from;
    });
  // First the screw, then, once it is lifted, the hole.
  if (OnboardingHand* h = hand_.get()) h->PointAt(lifted ? HoleObject(hint_.to) : from);
}
