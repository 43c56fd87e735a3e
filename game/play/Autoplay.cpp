#include "Autoplay.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "BoardReader.h"
#include "Level.h"
#include "LevelController.h"
#include "LevelData.h"
#include "SolverSearch.h"
#include "Screw.h"
#include "ScrewCheck.h"
#include "game/state/GameManager.h"
#include "platform/core/data.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

void Autoplay::OnCreate() { object().KeepAcrossScreens(); }

void Autoplay::OnUpdate() {
  // Each new gameplay screen gets a fresh run.
  if (runtime().screenLoads() == screenLoadsSeen_ || finished_) return;
  LevelController* lc = runtime().FindComponent<LevelController>();
  if (!lc || !lc->started()) return;
  screenLoadsSeen_ = runtime().screenLoads();
  StopAllRoutines();
  StartRoutine(Play());
}

void Autoplay::Report(const std::string& line, bool failure) {
  results_.push_back(line);
  rt::Log::Write("Autoplay: " + line);
  if (failure) failed_ = true;
}

rt::Routine Autoplay::Play() {
  GameManager* gm = GameManager::Instance.get();
  LevelController* lc = runtime().FindComponent<LevelController>();
  const bool shapes = gm && gm->Mode == LevelType::Shapes;
  const int number = (gm ? gm->LevelNo : 0) + 1;
  const std::string name = std::string(shapes ? "Shapes " : "Strips ") + std::to_string(number);
  rt::Ref<LevelController> controller(lc);
  // The level's object, whichever set of board components it is built from.
  rt::Object* level = nullptr;
  if (lc) lc->OnLevel([&](auto& l) { return (level = &l.object()) != nullptr; });
  if (!level) {
    Report(name + ": no level on screen", true);
    finished_ = true;
    if (quitWhenDone) runtime().Quit();
    co_return;
  }
  rt::Ref<rt::Object> levelRef(level);
  LevelData data;
  if (!BoardReader::LoadLevel(*lc, data)) {
    Report(name + ": level file unreadable", true);
    finished_ = true;
    co_return;
  }
  const double started = time().time;
  // Let the holes set up and the plates settle on their screws.
  co_await rt::WaitSeconds{0.8f};
  // The plan, searched a slice a frame from the board as the game reads it.
  LevelSolver model(data);
  LevelSolver::Board board = model.StartBoard();
  if (LevelController* c = controller.get()) BoardReader::Read(*c, model, board);
  const uint64_t most =
      static_cast<uint64_t>(std::clamp(settings().Int("play.solver.maxStates", 500000), 1000, 100'000'000));
  const uint64_t slice =
      static_cast<uint64_t>(std::clamp(settings().Int("play.solver.statesPerFrame", 6000), 1, 10'000'000));
  SolverSearch search(model, board, SolverSearch::Mode::Shortest, most);
  while (!search.Step(slice)) {
    co_await rt::NextFrame{};
    if (!controller) co_return;  // the screen went away
  }
  const SolverResult plan = search.result();
  if (!plan.solved) {
    Report(name + ": the solver found no way (" + plan.reason + ")", true);
    finished_ = true;
    if (quitWhenDone) runtime().Quit();
    co_return;
  }

  auto hole = [&](int i) -> rt::Object* {
    rt::Object* l = levelRef.get();
    return l ? l->Find("Hole" + std::to_string(i)) : nullptr;
  };
  // Whether the hole takes the tap of this phase (0: lift its screw, 1: drive one in).
  auto ready = [](rt::Object& o, int phase) {
    auto check = [&](auto* s) { return s->isClickable && s->LookType == Lock::Unlock && (phase == 1 || s->IsScrew()); };
    if (Screw* s = o.GetComponent<Screw>()) return check(s);
    if (ScrewCheck* s = o.GetComponent<ScrewCheck>()) return check(s);
    return false;
  };
  auto platesLeft = [&] {
    int n = 0;
    if (LevelController* c = controller.get()) c->OnLevel([&](auto& l) { return (n = l.Plates), true; });
    return n;
  };
  // Taps go into the input queue, as a player's would (and are journalled as such).
  auto tap = [&](rt::Object* o) {
    rt::UiSystem& ui = rt::UiSystem::Install(runtime());
    if (!rt::QueueTap(runtime(), ui.WorldToPixel(o->position().xy()))) rt::TapWorld(runtime(), o->position().xy());
  };

  LevelSolver::State state = board.state;
  int played = 0;
  for (const SolverMove& m : plan.moves) {
    if (played++ == hintAfter) {
      // The hint button, tapped as a player would; the run ends with the hand showing.
      co_await rt::WaitSeconds{0.5f};
      rt::Object* hud = runtime().FindObject("Hint_Btn");
      if (hud && !rt::QueueTap(runtime(), rt::TapPixelOf(runtime(), *hud)))
        if (rt::Button* b = hud->GetComponent<rt::Button>()) rt::Click(*b);
      finished_ = true;
      co_return;
    }
    for (int phase = 0; phase < 2; ++phase) {
      const int target = phase == 0 ? m.from : m.to;
      const double since = time().realTime;
      for (;;) {
        rt::Object* s = hole(target);
        LevelController* c = controller.get();
        if (!s || !c) co_return;  // the screen went away
        if (c->isLevelFinalize) break;
        if (ready(*s, phase)) break;
        if (time().realTime - since > stepTimeout) {
          Report(name + ": hole " + std::to_string(target) + " stayed untappable", true);
          finished_ = true;
          if (quitWhenDone) runtime().Quit();
          co_return;
        }
        co_await rt::NextFrame{};
      }
      if (controller && controller->isLevelFinalize) break;
      tap(hole(target));
      co_await rt::NextFrame{};
    }
    if (controller && controller->isLevelFinalize) break;
    // A plate this move frees must be out of the way (fallen and counted)
    // before a screw may go into the holes it lay over.
    const uint32_t before = state.plates;
    model.Apply(state, m);
    if (state.plates != before) {
      const int left = std::popcount(state.plates) - (static_cast<int>(data.plate.size()) - data.plates);
      const double since = time().realTime;
      while (levelRef && platesLeft() > left && time().realTime - since < stepTimeout) co_await rt::NextFrame{};
    }
  }
  // Wait for the last plates to fall out.
  const double since = time().realTime;
  while (controller && !controller->isLevelFinalize && time().realTime - since < 20) co_await rt::NextFrame{};
  LevelController* c = controller.get();
  if (!c) co_return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f s", time().time - started);
  const bool won = c->isLevelFinalize && c->LevelComp && c->LevelComp->activeSelf();
  Report(name + (won ? ": won in " : ": not won after ") + buf + " (" + std::to_string(plan.moves.size()) + " moves)",
         !won);
  ++played_;
  const int count = gm ? gm->LevelCount() : 0;
  const bool more = playOn && won && (levelsToPlay == 0 ? number < count : played_ < levelsToPlay);
  if (!more) {
    finished_ = true;
    // The result panel and the win's coin flight play out before the run ends.
    if (quitWhenDone) {
      co_await rt::WaitSeconds{settleSeconds};
      runtime().Quit();
    }
    co_return;
  }
  co_await rt::WaitSeconds{1.0f};
  // On through the win panel's next-level button, as a player would.
  if (LevelController* again = controller.get())
    if (rt::Object* panel = again->LevelComp.get())
      if (rt::Object* next = panel->Find("Next"))
        if (!rt::QueueTap(runtime(), rt::TapPixelOf(runtime(), *next)))
          if (rt::Button* b = next->GetComponent<rt::Button>()) rt::Click(*b);
}
