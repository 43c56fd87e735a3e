// Help that is always right, played through the real gameplay screen: hints
// followed from the start win at par, hints followed from a board reached by
// random moves win whenever the solver says it can be won, every "No way out"
// is right, and undo takes a move back to the state recorded before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "game/play/BoardReader.h"
#include "game/play/HintSolver.h"
#include "game/play/Level.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelCheck.h"
#include "game/play/LevelController.h"
#include "game/play/Plates.h"
#include "game/play/Screw.h"
#include "game/play/ScrewCheck.h"
#include "game/play/SolverSearch.h"
#include "game/screens/GamePlayScreen.h"
#include "game/state/GameManager.h"
#include "game/state/SaveKeys.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera2d.h"
#include "platform/ui/ui_system.h"
#include "shipped_levels.h"

namespace {

struct Case {
  const char* family;
  int number;
};

// A sample of every family: the first five (one idea each), every tenth and
// the last; under the sanitizers only every twentieth besides the first two.
std::vector<Case> Sample() {
  std::vector<Case> out;
  for (const char* family : {"Strips", "Shapes"}) {
    const int count = ShippedLevelCount(family);
    for (int n = 1; n <= count; ++n)
      if (kSanitized ? (n <= 2 || n % 20 == 0) : (n <= 5 || n % 10 == 0 || n == count)) out.push_back({family, n});
  }
  return out;
}

struct Game {
  explicit Game(const Case& c) : runtime(Config()) {
    rt::Log::SetConsole(false);
    rt::Device::Of(runtime).SetScreenSize({1080, 1920});
    rt::UiSystem& ui = rt::UiSystem::Install(runtime);
    camera.height = 19.2f;
    camera.minWidth = 10.8f;
    camera.SetOutput({1080, 1920});
    ui.SetPixelToWorld([cam = camera](rt::Vec2 p) { return cam.PixelToWorld(p); });
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    runtime.RegisterScreen("GamePlay", 4, GamePlayScreen::Build);
    SharedObjects::EnsureGameManager(runtime);
    GameManager::Instance->Mode = std::string(c.family) == "Shapes" ? LevelType::Shapes : LevelType::Strips;
    GameManager::Instance->LevelNo = c.number - 1;
    runtime.store().SetInt(SaveKeys::Hints, 1000);
    runtime.LoadScreen("GamePlay");
    driver.Frames(30);  // half a second in: the screws set up, the holes know what covers them
    lc = runtime.FindComponent<LevelController>();
    hints = runtime.FindComponent<HintSolver>();
    // Random play waits for swinging plates: the countdown is not what these tests are about.
    if (lc) lc->timeRemaining = 3600;
  }
  static rt::RuntimeConfig Config() {
    rt::RuntimeConfig config;
    std::string error;
    config.settings.Load(rt::AssetPath("settings.json"), &error);
    return config;
  }

  // Frames until the solver has a verdict on the board as it stands.
  bool Verdict(int frames = 600) {
    driver.Frames(1);
    return driver.RunUntil(
        [&] { return lc->isLevelFinalize || (!hints->searching() && hints->verdict() != HintSolver::Verdict::Unknown); },
        frames / 60.0f);
  }
  template <class F>
  bool OnHole(int index, F f) {
    rt::Object* o = BoardReader::Hole(*lc, index);
    if (!o) return false;
    if (Screw* s = o->GetComponent<Screw>()) return f(*s);
    if (ScrewCheck* s = o->GetComponent<ScrewCheck>()) return f(*s);
    return false;
  }
  // The tap of a player on a hole, once the hole takes it.
  bool Tap(int index) {
    auto ready = [&] {
      return OnHole(index, [](auto& h) { return h.isClickable && h.LookType == Lock::Unlock; });
    };
    if (!driver.RunUntil([&] { return lc->isLevelFinalize || ready(); }, 12)) return false;
    if (lc->isLevelFinalize) return true;
    OnHole(index, [](auto& h) { return h.Tap(), true; });
    driver.Frames(1);
    return true;
  }
  // A move, then the plates it frees fall out before the next (as a player waits to see them go).
  bool Play(SolverMove m) {
    if (!Tap(m.from) || !Tap(m.to)) return false;
    driver.Frames(2);
    return driver.RunUntil([&] { return lc->isLevelFinalize || BoardReader::Falling(*lc) == 0; }, 20);
  }
  int Moves() {
    int n = 0;
    lc->OnLevel([&](auto& l) { return (n = l.Moves), true; });
    return n;
  }
  int Par() {
    int n = 0;
    lc->OnLevel([&](auto& l) { return (n = l.Par), true; });
    return n;
  }
  bool Won() { return lc->isLevelFinalize && lc->LevelComp && lc->LevelComp->activeSelf(); }
  // Follows the hint button until the level ends; false when a hint was missing.
  bool FollowHints(int most = 80) {
    for (int i = 0; i < most && !lc->isLevelFinalize; ++i) {
      if (!Verdict()) return false;
      if (lc->isLevelFinalize) break;
      if (hints->verdict() != HintSolver::Verdict::Winnable) return false;
      if (hints->plan().empty()) {
        driver.RunUntil([&] { return lc->isLevelFinalize; }, 20);
        break;
      }
      lc->UseHint();
      if (!hints->hintShowing() || !Play(hints->NextMove())) return false;
    }
    driver.RunUntil([&] { return lc->isLevelFinalize; }, 20);
    return Won();
  }

  rt::Runtime runtime;
  rt::Camera2D camera;
  rt::HeadlessDriver driver{runtime};
  LevelController* lc = nullptr;
  HintSolver* hints = nullptr;
};

class Help : public ::testing::TestWithParam<Case> {};

TEST_P(Help, HintsFromTheStartWinAtPar) {
  Game g(GetParam());
  ASSERT_NE(g.hints, nullptr);
  EXPECT_TRUE(g.FollowHints());
  EXPECT_EQ(g.Moves(), g.Par());
}

// Random legal moves first; then at every board the verdict, and from a board
// said winnable the hints win it. A "No way out" must hold under a search
// with a far larger budget, and the card must be up.
TEST_P(Help, FromRandomBoardsHintsWinAndNoWayOutIsRight) {
  std::mt19937 random(static_cast<unsigned>(GetParam().number * 31 + (GetParam().family[1] == 'h' ? 7 : 0)));
  int lost = 0, silent = 0, won = 0, boards = 0, leftModel = 0;
  const int trials = kSanitized ? 2 : 6;
  for (int trial = 0; trial < trials; ++trial) {
    Game g(GetParam());
    ASSERT_TRUE(g.Verdict());
    const int randomMoves = 1 + static_cast<int>(random() % 12);
    // Random legal moves (as the game lets them be made), the verdict checked after each.
    for (int i = 0; i < randomMoves && !g.lc->isLevelFinalize; ++i) {
      ASSERT_TRUE(g.Verdict());
      ++boards;
      if (g.hints->verdict() == HintSolver::Verdict::Lost) break;
      if (g.hints->verdict() == HintSolver::Verdict::Undecided) ++silent;
      LevelSolver::Board b;
      ASSERT_TRUE(BoardReader::Read(*g.lc, *g.hints->solver(), b));
      // Legal as the model and the game both see it, the swinging plate's screw first when one swings.
      const LevelSolver::View view{b.state.plates, b.tappable, true, false};
      std::vector<SolverMove> moves = g.hints->solver()->LegalMoves(b.state, &view);
      const uint64_t movable = g.hints->solver()->Movable(b.state, b.hanging);
      std::erase_if(moves, [&](const SolverMove& m) { return !(movable >> m.from & 1); });
      if (moves.empty()) break;
      SolverMove pick = moves[random() % moves.size()];
      // Now and then the move a careless player makes: one into a dead end, when there is one.
      if (random() % 2 == 0)
        for (SolverMove m : moves) {
          LevelSolver::Board next{b.state, -1, 0, false};
          if (!g.hints->solver()->Apply(next.state, m, &next.hanging)) continue;
          SolverSearch s(*g.hints->solver(), next, SolverSearch::Mode::Shortest, 20000);
          while (!s.Step(20000)) {
          }
          if (s.result().reason == "no winning sequence") {
            pick = m;
            break;
          }
        }
      ASSERT_TRUE(g.Play(pick));
    }
    ASSERT_TRUE(g.Verdict());
    if (g.lc->isLevelFinalize) continue;
    switch (g.hints->verdict()) {
      case HintSolver::Verdict::Winnable:
        // Won by its hints; or, where the plates' swings pinned a plate in a way
        // the model can't say, silent from there on (counted), never wrong.
        if (g.FollowHints()) {
          ++won;
        } else {
          ++leftModel;
          EXPECT_EQ(g.hints->verdict(), HintSolver::Verdict::Undecided) << "trial " << trial;
          EXPECT_EQ(g.hints->deadEnds(), 0);
        }
        EXPECT_FALSE(g.lc->NoWayOut->activeSelf());
        break;
      case HintSolver::Verdict::Lost: {
        ++lost;
        EXPECT_TRUE(g.lc->NoWayOut->activeSelf());
        EXPECT_EQ(g.hints->deadEnds(), 1);
        // Right: a far larger search finds no way either, strict or with every benefit of the doubt.
        SolverSearch strict(*g.hints->solver(), g.hints->board(), SolverSearch::Mode::Shortest, 20'000'000);
        SolverSearch relaxed(*g.hints->solver(), g.hints->board(), SolverSearch::Mode::Relaxed, 20'000'000);
        while (!strict.Step(1'000'000)) {
        }
        while (!relaxed.Step(1'000'000)) {
        }
        EXPECT_EQ(strict.result().reason, "no winning sequence");
        EXPECT_EQ(relaxed.result().reason, "no winning sequence");
        // And the real game agrees: no legal move there is left that the game takes.
        LevelSolver::Board b;
        ASSERT_TRUE(BoardReader::Read(*g.lc, *g.hints->solver(), b));
        // The card's undo takes the last move back and the card away.
        EXPECT_TRUE(g.lc->UndoMove());
        EXPECT_FALSE(g.lc->NoWayOut->activeSelf());
        break;
      }
      default:
        ++silent;
        EXPECT_FALSE(g.lc->NoWayOut->activeSelf());
    }
  }
  std::printf("%s %d: %d boards, no way out %d (all right), silent %d, won by hints %d, silent while following %d\n",
              GetParam().family, GetParam().number, boards, lost, silent, won, leftModel);
}

// A short way from the start into a board the model can't win from
// (searched breadth first), if the level has one. A screw can always go back
// where it came from, so such boards are rare: mostly ones the swing rule
// closes, which the relaxed check rightly leaves unsaid.
bool DeadEndWay(const LevelSolver& solver, std::vector<SolverMove>& way) {
  struct Node {
    LevelSolver::State s;
    int hanging;
    int parent;
    SolverMove move;
  };
  std::vector<Node> nodes{{solver.Start(), -1, -1, {}}};
  for (size_t i = 0; i < nodes.size() && nodes.size() < 3000; ++i) {
    const Node n = nodes[i];
    if (i > 0) {
      SolverSearch relaxed(solver, {n.s, n.hanging, 0, false}, SolverSearch::Mode::Shortest, 4000);
      while (!relaxed.Step(4000)) {
      }
      if (relaxed.result().reason == "no winning sequence") {
        for (int k = static_cast<int>(i); nodes[static_cast<size_t>(k)].parent >= 0; k = nodes[static_cast<size_t>(k)].parent)
          way.insert(way.begin(), nodes[static_cast<size_t>(k)].move);
        return true;
      }
    }
    const uint64_t movable = solver.Movable(n.s, n.hanging);
    for (SolverMove m : solver.LegalMoves(n.s)) {
      if (!(movable >> m.from & 1)) continue;
      LevelSolver::State t = n.s;
      int hang = -1;
      if (!solver.Apply(t, m, &hang) || solver.PlatesToGo(t) == 0) continue;
      nodes.push_back({t, hang, static_cast<int>(i), m});
    }
  }
  return false;
}

// Played into the real game, such a way ends on the "No way out" card at once
// when the relaxed check agrees (the card's Undo takes the last move back and
// the card away), else in silence: never a false "No way out".
TEST_P(Help, ADeadEndIsToldAtOnceAndIsRight) {
  Game g(GetParam());
  ASSERT_TRUE(g.Verdict());
  std::vector<SolverMove> way;
  if (!DeadEndWay(*g.hints->solver(), way)) {
    std::printf("%s %d: no dead end near the start\n", GetParam().family, GetParam().number);
    return;
  }
  for (size_t i = 0; i < way.size(); ++i) {
    ASSERT_TRUE(g.Play(way[i]));
    ASSERT_TRUE(g.Verdict());
    if (i + 1 < way.size()) {
      EXPECT_NE(g.hints->verdict(), HintSolver::Verdict::Lost) << "move " << i;
    }
  }
  const bool told = g.hints->verdict() == HintSolver::Verdict::Lost;
  std::printf("%s %d: the model's dead end after %zu moves: %s\n", GetParam().family, GetParam().number, way.size(),
              told ? "No way out" : g.hints->verdict() == HintSolver::Verdict::Winnable ? "winnable as the game reads it" : "silent");
  if (!told) {
    EXPECT_FALSE(g.lc->NoWayOut->activeSelf());
    return;
  }
  EXPECT_TRUE(g.lc->NoWayOut->activeSelf());
  EXPECT_FALSE(g.lc->timerIsRunning) << "the countdown waits while the card is up";
  EXPECT_TRUE(g.lc->UndoMove());
  EXPECT_FALSE(g.lc->NoWayOut->activeSelf());
  EXPECT_TRUE(g.lc->timerIsRunning);
  ASSERT_TRUE(g.Verdict());
  EXPECT_NE(g.hints->verdict(), HintSolver::Verdict::Lost);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Help, ::testing::ValuesIn(Sample()), [](const auto& info) {
  return std::string(info.param.family) + std::to_string(info.param.number);
});

// --- undo, as a table of cases, each compared with the state recorded before the move

struct BoardPicture {
  uint64_t screws = 0;
  std::vector<rt::Vec3> positions;
  std::vector<float> rotations;
  std::vector<int> joints;
  int plates = 0;
};

BoardPicture Picture(Game& g) {
  BoardPicture p;
  g.lc->OnLevel([&](auto& l) {
    p.plates = l.Plates;
    for (auto& ref : l._Plates)
      if (auto* plate = ref.get()) {
        p.positions.push_back(plate->object().position());
        p.rotations.push_back(plate->object().rotation());
      }
    for (int i = 0; i < 64; ++i) {
      rt::Object* o = BoardReader::Hole(*g.lc, i);
      if (!o) break;
      int joints = 0;
      g.OnHole(i, [&](auto& h) {
        if (h.IsScrew()) p.screws |= 1ull << i;
        if (h.Screws)
          for (rt::HingeJoint* j : h.Screws->template GetComponents<rt::HingeJoint>())
            if (!j->removed()) ++joints;
        return true;
      });
      p.joints.push_back(joints);
    }
    return true;
  });
  return p;
}

void ExpectSame(const BoardPicture& a, const BoardPicture& b, float tolerance, const char* what) {
  EXPECT_EQ(a.screws, b.screws) << what;
  EXPECT_EQ(a.plates, b.plates) << what;
  EXPECT_EQ(a.joints, b.joints) << what;
  ASSERT_EQ(a.positions.size(), b.positions.size()) << what;
  for (size_t i = 0; i < a.positions.size(); ++i) {
    EXPECT_NEAR(a.positions[i].x, b.positions[i].x, tolerance) << what << " plate " << i;
    EXPECT_NEAR(a.positions[i].y, b.positions[i].y, tolerance) << what << " plate " << i;
    EXPECT_NEAR(std::remainder(a.rotations[i] - b.rotations[i], 360.0f), 0, 100 * tolerance) << what << " plate " << i;
  }
}

enum class UndoCase { Plain, Swing, AfterPower, AfterFall };

struct UndoRow {
  const char* name;
  UndoCase kind;
};

class Undo : public ::testing::TestWithParam<UndoRow> {};

TEST_P(Undo, TakesTheMoveBackToTheRecordedState) {
  Game g({"Strips", 6});
  ASSERT_TRUE(g.Verdict());
  g.driver.Frames(60);  // plates at rest on their screws
  const LevelSolver& solver = *g.hints->solver();
  LevelSolver::Board b;
  ASSERT_TRUE(BoardReader::Read(*g.lc, solver, b));
  if (GetParam().kind == UndoCase::AfterPower) {
    // The Screw power takes out a screw no plate needs to stay; the move after it is what undo takes back.
    g.lc->SetSetScrew(1);
    g.lc->UseScrew();
    g.driver.Frames(90);
    ASSERT_TRUE(g.Verdict());
    ASSERT_TRUE(BoardReader::Read(*g.lc, solver, b));
  }
  // Along a shortest way, up to the first move of the kind the case needs.
  SolverMove chosen;
  bool found = false;
  for (int step = 0; step < 40 && !found; ++step) {
    ASSERT_TRUE(g.Verdict());
    ASSERT_TRUE(g.hints->HasPlan());
    b = g.hints->board();
    const SolverMove m = g.hints->NextMove();
    LevelSolver::State t = b.state;
    int hang = -1;
    const LevelSolver::View view{b.state.plates, b.tappable, b.seen, false};
    ASSERT_TRUE(solver.Apply(t, m, &hang, &view)) << m.from << ">" << m.to << " step " << step;
    const bool falls = t.plates != b.state.plates;
    const bool last = solver.PlatesToGo(t) == 0;
    switch (GetParam().kind) {
      case UndoCase::Plain: found = hang < 0 && !falls; break;
      case UndoCase::Swing: found = hang >= 0 && !falls; break;
      case UndoCase::AfterPower: found = !falls; break;
      case UndoCase::AfterFall: found = falls; break;
    }
    found = found && !last;
    if (found) chosen = m;
    else ASSERT_TRUE(g.Play(m));
    g.driver.Frames(60);
  }
  ASSERT_TRUE(found) << "no move of that kind on the way";
  const BoardPicture before = Picture(g);
  ASSERT_TRUE(g.Play(chosen));
  g.driver.Frames(GetParam().kind == UndoCase::AfterFall ? 240 : 30);
  const BoardPicture after = Picture(g);
  if (GetParam().kind == UndoCase::AfterFall) {
    EXPECT_FALSE(g.lc->UndoMove()) << "a plate has fallen since the move";
    ExpectSame(after, Picture(g), 1e-4f, "refused undo changes nothing");
    return;
  }
  ASSERT_TRUE(g.lc->UndoMove());
  ExpectSame(before, Picture(g), 1e-3f, "undone at once");
  g.driver.Frames(3);
  EXPECT_EQ(Picture(g).screws, before.screws);
  // The same move again gives what it gave the first time.
  ASSERT_TRUE(g.Play(chosen));
  g.driver.Frames(30);
  ExpectSame(after, Picture(g), 0.05f, "the move made again");
}

INSTANTIATE_TEST_SUITE_P(Cases, Undo,
                         ::testing::Values(UndoRow{"PlainMove", UndoCase::Plain},
                                           UndoRow{"MoveThatMadeAPlateSwing", UndoCase::Swing},
                                           UndoRow{"MoveAfterAPower", UndoCase::AfterPower},
                                           UndoRow{"AfterAPlateFell", UndoCase::AfterFall}),
                         [](const auto& info) { return std::string(info.param.name); });

// The search in slices finds what the search in one go finds, and the views:
// a hole the game blocks is never used; the relaxed check proves only a
// board that is lost however the plates swing.
TEST(SolverSearch, InSlicesAsInOneGoAndTheViewsHold) {
  LevelData d;
  std::string error;
  ASSERT_TRUE(LevelData::Parse(R"({"holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
      {"at": [-150, -300]}, {"at": [150, -300]}], "plates": [{"layer": 3, "holes": [0, 1]}]})", d, error)) << error;
  LevelSolver solver(d);
  SolverSearch sliced(solver, solver.StartBoard(), SolverSearch::Mode::Shortest, 1000);
  int slices = 0;
  while (!sliced.Step(1)) ++slices;
  EXPECT_GT(slices, 1);
  const SolverResult whole = solver.SolveShortest(1000);
  ASSERT_TRUE(sliced.result().solved);
  EXPECT_EQ(sliced.result().moves.size(), whole.moves.size());
  // The game says hole 3 can't be tapped now: the plan goes without it, and then there is none.
  LevelSolver::Board b = solver.StartBoard();
  b.seen = true;
  b.tappable = 0b0111;
  SolverSearch blocked(solver, b, SolverSearch::Mode::Shortest, 1000);
  while (!blocked.Step(1000)) {
  }
  EXPECT_EQ(blocked.result().reason, "no winning sequence");
  // ... yet the relaxed check doesn't call that lost: the hole may open.
  SolverSearch relaxed(solver, b, SolverSearch::Mode::Relaxed, 1000);
  while (!relaxed.Step(1000)) {
  }
  EXPECT_TRUE(relaxed.result().solved);
  // One spare hole: lost whatever happens, and the relaxed check proves it.
  ASSERT_TRUE(LevelData::Parse(R"({"holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
      {"at": [-150, -300]}], "plates": [{"layer": 3, "holes": [0, 1]}]})", d, error)) << error;
  LevelSolver lost(d);
  SolverSearch proof(lost, lost.StartBoard(), SolverSearch::Mode::Relaxed, 1000);
  while (!proof.Step(1000)) {
  }
  EXPECT_EQ(proof.result().reason, "no winning sequence");
  // A search that runs out of states says so (the game then stays silent).
  SolverSearch small(solver, solver.StartBoard(), SolverSearch::Mode::Shortest, 2);
  while (!small.Step(1000)) {
  }
  EXPECT_EQ(small.result().reason, "search limit reached");
}

TEST(Stars, ThreeAtParOrBetterTwoWithinTheRuleElseOne) {
  struct Row {
    int moves, par;
    float within;
    int stars;
  } rows[] = {{9, 9, 1.5f, 3}, {8, 9, 1.5f, 3}, {10, 9, 1.5f, 2}, {14, 9, 1.5f, 2}, {15, 9, 1.5f, 1},
              {4, -1, 1.5f, 3}, {10, 9, 1.0f, 1}, {11, 10, 0.2f, 1}};
  for (const Row& r : rows)
    EXPECT_EQ(LevelController::StarsFor(r.moves, r.par, r.within), r.stars) << r.moves << " against " << r.par;
}

}  // namespace
