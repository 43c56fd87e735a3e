// The board's rules on small fixture levels: pick and place, covered and
// special holes, fallen plates, joints, start-up silence, the hole trigger.
#include <gtest/gtest.h>

#include "game/play/BombCollision.h"
#include "game/play/Level.h"
#include "game/play/LevelCheck.h"
#include "game/play/LevelBuilder.h"
#include "game/play/LevelData.h"
#include "game/play/MaskCollider.h"
#include "game/play/PlateCheck.h"
#include "game/play/Plates.h"
#include "game/play/Screw.h"
#include "game/play/ScrewCheck.h"
#include "game/screens/GamePlayScreen.h"
#include "platform/audio/audio_source.h"
#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/particle_effect.h"

namespace {

rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  c.settings.Load(rt::AssetPath("settings.json"));
  return c;
}

// A level made from a JSON text, copied into the world the way the
// gameplay screen places it (under a parent scaled to hundredths).
class Board : public ::testing::Test {
 public:
  Board() : runtime(Config()), driver(runtime) { rt::Log::SetConsole(false); }

  void Load(const char* text, std::function<void(rt::Object&)> tweak = {}) {
    rt::AddPhysics(runtime);
    LevelBuilder::Install(runtime);
    SharedObjects::AddSoundManager(runtime, "music_play");
    LevelData data;
    std::string error;
    ASSERT_TRUE(LevelData::Parse(text, data, error)) << error;
    rt::Object& root = runtime.templates().Create("Fixture", "Fixture");
    LevelBuilder::Build(runtime, data, root);
    if (tweak) tweak(root);
    rt::Object* parent = runtime.CreateObject("LevelParent");
    parent->SetLocalScale({0.01f, 0.01f, 1});
    rt::Object* copy = runtime.Instantiate(root);
    copy->SetParent(parent, true);
    copy->SetLocalScale({1, 1, 1});
    copy->SetLocalPosition({0, 0, 0});
    level = copy->GetComponentInChildren<Level>();
    check = copy->GetComponentInChildren<LevelCheck>();
    ASSERT_TRUE(level || check);
    driver.RunFor(0.8f);  // holes set up at 0.1 s, plates free at 0.5 s
  }
  rt::Object& LevelObject() { return level ? level->object() : check->object(); }
  Screw* Hole(int i) { return LevelObject().Find("Hole" + std::to_string(i))->GetComponent<Screw>(); }
  ScrewCheck* CheckHole(int i) { return LevelObject().Find("Hole" + std::to_string(i))->GetComponent<ScrewCheck>(); }
  rt::Object* Plate(int i) { return LevelObject().Find("Plate" + std::to_string(i)); }
  void Tap(int i) {
    if (level) Hole(i)->Tap();
    else CheckHole(i)->Tap();
    driver.Frame();
  }

  rt::LogCapture log;
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  Level* level = nullptr;
  LevelCheck* check = nullptr;
};

// Plate 0: a bar over holes 0 and 1. Plate 1: a bar over holes 3 and 5 that
// covers hole 4 in its middle. Holes 2 and 6 are spare; 7 is locked, 8 rusted.
const char* kFixture = R"({
  "holes": [
    {"at": [-300, 300], "start": "Screw"}, {"at": [-150, 300], "start": "Screw"}, {"at": [150, 300]},
    {"at": [0, 0], "start": "Screw"}, {"at": [150, 0]}, {"at": [300, 0], "start": "Screw"},
    {"at": [-300, -300]}, {"at": [0, -300], "lock": "Lock"}, {"at": [150, -300], "lock": "Rust"}
  ],
  "plates": [
    {"layer": 1, "holes": [0, 1]},
    {"layer": 2, "holes": [3, 5], "outline": [[-55, -55], [355, -55], [355, 55], [-55, 55]]}
  ]
})";

TEST_F(Board, PickAndPlaceFollowsTheTapRules) {
  Load(kFixture);
  // An empty hole with nothing picked: nothing.
  Tap(2);
  EXPECT_FALSE(level->Screw_Pick);
  EXPECT_FALSE(Hole(2)->IsScrew());
  // A screw: lifted and picked; again: set down and the pick cleared.
  Tap(0);
  EXPECT_EQ(level->Screw_Pick.get(), Hole(0));
  EXPECT_FALSE(Hole(0)->Screw_Status());
  Tap(0);
  EXPECT_FALSE(level->Screw_Pick);
  EXPECT_TRUE(Hole(0)->Screw_Status());
  // Another screw while one is picked: the first goes down, the second is picked.
  Tap(0);
  log.Clear();
  Tap(1);
  EXPECT_EQ(level->Screw_Pick.get(), Hole(1));
  EXPECT_TRUE(Hole(0)->Screw_Status());
  EXPECT_FALSE(Hole(1)->Screw_Status());
  auto lines = log.lines();
  auto deselect = std::find(lines.begin(), lines.end(), "Screw- Deselect");
  ASSERT_NE(deselect, lines.end());
  EXPECT_NE(std::find(deselect, lines.end(), "Screw- select"), lines.end());
  // Covered, locked and rusted holes take no screw.
  for (int blocked : {4, 7, 8}) {
    Tap(blocked);
    EXPECT_FALSE(Hole(blocked)->IsScrew()) << blocked;
    EXPECT_EQ(level->Screw_Pick.get(), Hole(1)) << blocked;
  }
  // A free hole: the screw moves there, drawn down; the old hole is empty.
  Tap(2);
  EXPECT_TRUE(Hole(2)->IsScrew());
  EXPECT_TRUE(Hole(2)->Screw_Status());
  EXPECT_FALSE(Hole(1)->IsScrew());
  EXPECT_FALSE(level->Screw_Pick);
}

TEST_F(Board, AFreedPlateFallsOutAndIsCountedOnce) {
  Load(kFixture);
  const int before = level->Plates;
  Tap(0), Tap(2);  // plate 0 hangs on hole 1
  Tap(1), Tap(6);  // and falls
  rt::Ref<rt::Object> plate(Plate(0));
  driver.RunFor(3);
  EXPECT_FALSE(plate);  // destroyed at the end of the frame it fell out in
  EXPECT_EQ(level->Plates, before - 1);
  EXPECT_EQ(level->_Plates.size(), 1u);
  EXPECT_EQ(log.Count("Level Complete"), 0u);
}

TEST_F(Board, TheLastPlateOutWinsTheLevel) {
  Load(R"({"plates_to_fall": 1, "holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
           {"at": [-150, -300]}, {"at": [150, -300]}], "plates": [{"layer": 1, "holes": [0, 1]}]})");
  Tap(0), Tap(2), Tap(1), Tap(3);
  driver.RunFor(3);
  EXPECT_EQ(level->Plates, 0);
  EXPECT_EQ(log.Count("Level Complete"), 1u);
}

TEST_F(Board, FirstJointsKeepThePlateWhereItLiesLaterOnesDrawItOntoTheHole) {
  // The plate's first hole marker sits 10 units beside its board hole.
  Load(kFixture, [](rt::Object& root) {
    rt::Object* marker = root.Find("Plate0")->Find("PlateHole0");
    marker->SetLocalPosition(marker->localPosition() + rt::Vec3{10, 0, 0});
  });
  rt::Object* plate = Plate(0);
  EXPECT_NEAR(plate->localPosition().x, -225, 0.5f);  // pinned where it was made
  EXPECT_NEAR(plate->localPosition().y, 300, 0.5f);
  Screw* h0 = Hole(0);
  for (rt::HingeJoint* j : h0->Screws->GetComponents<rt::HingeJoint>()) {
    EXPECT_FALSE(j->autoConfigureConnectedAnchor());
    EXPECT_NEAR(j->connectedAnchor().x, -75, 0.5f);  // derived: where the plate lay, not the marker
  }
  // A later set of joints uses the marker's own point on the plate.
  h0->AddJoints();
  auto joints = h0->Screws->GetComponents<rt::HingeJoint>();
  ASSERT_GE(joints.size(), 2u);
  EXPECT_FALSE(joints.back()->autoConfigureConnectedAnchor());
  EXPECT_NEAR(joints.back()->connectedAnchor().x, -65, 0.5f);
}

TEST_F(Board, StartUpIsSilentAndLaterStatusChangesSound) {
  Load(kFixture);
  Screw* h = Hole(0);
  auto* source = h->object().GetComponent<rt::AudioSource>();
  auto* burst = h->_Tab_Part.get();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(burst->isPlaying());
  Tap(0);  // lifted: the sound without the burst
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FALSE(burst->isPlaying());
  driver.RunFor(1);
  Tap(0);  // set down: both
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(burst->isPlaying());
}

TEST_F(Board, TheHoleTriggerFollowsTheLatestPlateEvent) {
  Load(kFixture);
  Screw* hole = Hole(2);
  MaskCollider* trigger = hole->object().Find("Trigger")->GetComponent<MaskCollider>();
  rt::Object* body = Plate(0);
  rt::Object* marker = body->Find("PlateHole0");
  auto contact = [](rt::Object* o) { return rt::Contact{nullptr, o, o->tag(), o->name()}; };
  const size_t listed = hole->_Plate.size();
  trigger->OnTriggerEnter(contact(body));
  EXPECT_FALSE(hole->isClickable);
  trigger->OnTriggerEnter(contact(marker));
  EXPECT_TRUE(hole->isClickable);
  EXPECT_EQ(hole->_Plate.size(), listed + 1);
  trigger->OnTriggerExit(contact(body));
  EXPECT_TRUE(hole->isClickable);
  trigger->OnTriggerExit(contact(marker));
  EXPECT_FALSE(hole->isClickable);
  EXPECT_EQ(hole->_Plate.size(), listed);
}

// Only a screw driven into an empty hole counts as a move: lifting, setting
// down and re-picking another screw do not.
TEST_F(Board, OnlyAScrewMovedIntoAnEmptyHoleIsAMove) {
  Load(kFixture);
  Tap(0);  // lift
  Tap(3);  // another screw: the first goes down, this one is lifted
  EXPECT_EQ(level->Screw_Pick.get(), Hole(3));
  Tap(1);  // and another
  Tap(1);  // set down
  EXPECT_FALSE(level->isSelected());
  EXPECT_EQ(level->Moves, 0);
  Tap(0), Tap(2);  // into the free hole
  EXPECT_TRUE(Hole(2)->IsScrew());
  EXPECT_EQ(level->Moves, 1);
}

// --- powers on the board

TEST_F(Board, AfterThePlatePowerEachHoleIsAsTappableAsThePlatesOverItSay) {
  // Plate 0: a bar over holes 0 and 1. Plate 1: a bar over holes 0 and 2 whose
  // body covers hole 3 between them. Hole 4 is spare.
  Load(R"({"holes": [{"at": [0, 0], "start": "Screw"}, {"at": [300, 0], "start": "Screw"},
           {"at": [0, 300], "start": "Screw"}, {"at": [0, 150]}, {"at": [-300, -300]}],
           "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [0, 2]}]})");
  ASSERT_FALSE(Hole(3)->isClickable);
  // The power takes plate 0 (the only one it may choose here).
  std::erase_if(level->_Plates, [&](const rt::Ref<Plates>& p) { return p->object().name() != "Plate0"; });
  ASSERT_TRUE(level->RemovePlate());
  for (int f = 0; f < 2; ++f) {
    EXPECT_TRUE(Hole(0)->isClickable);   // its screw still pins plate 1
    EXPECT_TRUE(Hole(1)->isClickable);   // nothing over it now
    EXPECT_FALSE(Hole(3)->isClickable);  // plate 1's body still covers it
    driver.Frame();
  }
  // And the screw of hole 0 can still be moved.
  Tap(0), Tap(4);
  EXPECT_TRUE(Hole(4)->IsScrew());
}

// A plate left on one screw with its weight straight above it swings down
// rather than staying balanced upright (with the push switched on).
TEST_F(Board, APlateOnOneScrewNeverRestsBalancedAboveIt) {
  runtime.settings().Set("play.balancedPlatePush", 25.0f);
  Load(R"({"holes": [{"at": [0, -200], "start": "Screw"}, {"at": [0, 200]}, {"at": [300, -300]}],
           "plates": [{"layer": 1, "holes": [0, 1]}]})");
  rt::RigidBody* body = Plate(0)->GetComponent<rt::RigidBody>();
  ASSERT_TRUE(body && body->inWorld());
  const rt::Vec2 pivot = Hole(0)->object().position().xy();
  ASSERT_GT(body->worldCenterOfMass().y, pivot.y) << "it starts upright";
  driver.RunFor(6);
  EXPECT_LT(body->worldCenterOfMass().y, pivot.y) << "it hangs below its screw";
}

// Holes the power's plate neither covered nor pinned keep what their own
// latest contacts said (here a hole that a plate hole moved over after another
// plate's body covered it: tappable), on the main set and on the check set.
void PlatePowerLeavesUntouchedHoles(Board& board, bool checkSet) {
  // Plate 0: a bar over holes 0 and 1 (the one the power takes). Plate 1: a
  // bar over holes 2 and 4 whose body covers hole 3.
  const std::string text = std::string("{") + (checkSet ? R"("set": "check", )" : "") +
                           R"("holes": [{"at": [-300, -300], "start": "Screw"}, {"at": [-150, -300], "start": "Screw"},
           {"at": [0, 300], "start": "Screw"}, {"at": [150, 300]}, {"at": [300, 300], "start": "Screw"},
           {"at": [300, -300]}],
           "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [2, 4]}]})";
  board.Load(text.c_str());
  auto clickable = [&](int i) -> bool& {
    return board.level ? board.Hole(i)->isClickable : board.CheckHole(i)->isClickable;
  };
  ASSERT_FALSE(clickable(3));
  clickable(3) = true;  // as a later plate-hole contact would have left it
  auto& plates = board.level ? board.level->_Plates : board.check->_Plates;
  std::erase_if(plates, [&](const rt::Ref<Plates>& p) { return p->object().name() != "Plate0"; });
  ASSERT_TRUE(board.level ? board.level->RemovePlate() : board.check->RemovePlate());
  board.driver.Frame();
  EXPECT_TRUE(clickable(3)) << "a hole plate 0 never touched";
  EXPECT_TRUE(clickable(1)) << "a hole plate 0 pinned, nothing over it now";
}

TEST_F(Board, ThePlatePowerLeavesHolesItsPlateNeverTouchedAsTheyWere) { PlatePowerLeavesUntouchedHoles(*this, false); }

TEST_F(Board, OnTheCheckSetThePlatePowerLeavesHolesItsPlateNeverTouchedAsTheyWere) {
  PlatePowerLeavesUntouchedHoles(*this, true);
}

// Picks the only screw (hole 0), lets a power take it, then taps the empty hole 2.
void TakeThePickedScrew(Board& board, bool bomb) {
  board.Load(R"({"holes": [{"at": [0, 0], "start": "Screw"}, {"at": [0, 150], "start": "Screw"},
    {"at": [300, -300]}], "plates": [{"layer": 1, "holes": [0, 1]}]})");
  board.Hole(1)->SetIsScrew(false);
  board.Tap(0);
  ASSERT_EQ(board.level->Screw_Pick.get(), board.Hole(0));
  if (bomb) {
    rt::Object* area = board.runtime.CreateObject("Area");
    area->SetTag("Bomb");
    board.Hole(0)->object().Find("BombCollision")->GetComponent<BombCollision>()->OnTriggerEnter(
        rt::Contact{nullptr, area, "Bomb", "Area"});
  } else {
    ASSERT_TRUE(board.level->RemoveScrew());
  }
  EXPECT_FALSE(board.Hole(0)->IsScrew());
  EXPECT_FALSE(board.level->Screw_Pick);
  board.Tap(2);  // no screw comes out of nowhere
  EXPECT_FALSE(board.Hole(2)->IsScrew());
}

TEST_F(Board, TheScrewPowerTakingThePickedScrewClearsThePick) { TakeThePickedScrew(*this, false); }

TEST_F(Board, TheBlastTakingThePickedScrewClearsThePick) { TakeThePickedScrew(*this, true); }

TEST_F(Board, TheLockSlidesUpVisiblyAtTheSizeTheLevelIsDrawn) {
  Load(kFixture);
  rt::Object* lock = Hole(7)->Lock_Icon.get();
  ASSERT_TRUE(lock->activeInHierarchy());
  const float before = lock->position().y;
  Hole(7)->RemoveRust(0);  // the key's step
  driver.RunFor(0.25f);
  EXPECT_NEAR(lock->position().y - before, 0.5f, 0.05f);  // half way, in world units
  driver.RunFor(0.3f);
  EXPECT_NEAR(lock->position().y - before, 1.0f, 0.01f);
}

// --- the check set (LevelCheck, ScrewCheck, MaskCheck)

// Two small plates, each with one hole over hole 0; hole 1 is spare. Each
// plate is moved a little off the hole in the template, so how a joint
// takes its plate shows: kept where it lies, or drawn onto the hole's centre.
std::string TwoPlatesOverOneScrew(const char* set) {
  return std::string(R"({"set": ")") + set + R"(", "holes": [{"at": [0, 0], "start": "Screw"}, {"at": [0, -300]}],
    "plates": [{"layer": 1, "holes": [0], "outline": [[-60, -60], [60, -60], [60, 60], [-60, 60]]},
               {"layer": 2, "holes": [0], "outline": [[-60, -60], [60, -60], [60, 60], [-60, 60]]}]})";
}

// How far each plate's hole lies from hole 0 once the hole has made its joints
// (the plates hang at their centres, so gravity does not turn them).
std::pair<float, float> Gaps(Board& board, const char* set) {
  const rt::Vec3 off{8, 0, 0};
  board.Load(TwoPlatesOverOneScrew(set).c_str(), [&](rt::Object& root) {
    for (int i = 0; i < 2; ++i) {
      rt::Object* plate = root.Find("Plate" + std::to_string(i));
      plate->SetLocalPosition(plate->localPosition() + off);
    }
  });
  rt::Object& hole = *board.LevelObject().Find("Hole0");
  auto gap = [&](int plate) {
    return rt::Distance(board.Plate(plate)->Find("PlateHole0")->position().xy(), hole.position().xy());
  };
  return {gap(0), gap(1)};
}

TEST_F(Board, ACheckSetHoleKeepsOnlyItsFirstPlateWhereItLies) {
  auto [first, second] = Gaps(*this, "check");
  ASSERT_NE(check, nullptr);
  EXPECT_NEAR(first, 0.08f, 0.01f);  // 8 level units: pinned where it lay
  EXPECT_LT(second, 0.005f);         // drawn onto the hole's centre
  ScrewCheck* hole = CheckHole(0);
  auto joints = hole->Screws->GetComponents<rt::HingeJoint>();
  ASSERT_EQ(joints.size(), 2u);
  EXPECT_TRUE(joints[0]->autoConfigureConnectedAnchor());  // never switched off
  EXPECT_FALSE(joints[1]->autoConfigureConnectedAnchor());
}

TEST_F(Board, AMainSetHoleKeepsEveryPlateOfItsFirstSetUpWhereItLies) {
  auto [first, second] = Gaps(*this, "main");
  ASSERT_NE(level, nullptr);
  EXPECT_NEAR(first, 0.08f, 0.01f);
  EXPECT_NEAR(second, 0.08f, 0.01f);
}

TEST_F(Board, ACheckSetPlateBodyOverAListedHoleLeavesItTappable) {
  // Plate 0 pins holes 0 and 1; plate 1 hangs on hole 2 above them, its body
  // (not its hole) over hole 0's column.
  Load(R"({"set": "check", "holes": [{"at": [0, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
    {"at": [-40, 300], "start": "Screw"}, {"at": [-300, -300]}],
    "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [2], "outline": [[-100, 240], [20, 240], [20, 360], [-100, 360]]}]})");
  ScrewCheck* hole = CheckHole(0);
  ASSERT_FALSE(hole->_Plate.empty());
  // Plate 1 falls free and its body passes over hole 0 on the way down.
  Tap(2), Tap(3);
  bool alwaysTappable = true, passed = false;
  for (int f = 0; f < 120; ++f) {
    driver.Frame();
    alwaysTappable = alwaysTappable && hole->isClickable;
    if (!hole->coveredBy.empty()) passed = true;
  }
  EXPECT_TRUE(passed);
  EXPECT_TRUE(alwaysTappable);
}

TEST_F(Board, AMainSetPlateBodyOverAListedHoleBlocksItWhileItPasses) {
  Load(R"({"holes": [{"at": [0, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
    {"at": [-40, 300], "start": "Screw"}, {"at": [-300, -300]}],
    "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [2], "outline": [[-100, 240], [20, 240], [20, 360], [-100, 360]]}]})");
  Screw* hole = Hole(0);
  Tap(2), Tap(3);
  bool blocked = false;
  for (int f = 0; f < 120; ++f) {
    driver.Frame();
    blocked = blocked || !hole->isClickable;
  }
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(hole->isClickable);  // and tappable again once it is past
}

TEST_F(Board, TheBlastAndTheScrewPowerReachCheckSetHolesToo) {
  Load(R"({"set": "check", "holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
           {"at": [150, 300], "start": "Screw", "lock": "Lock"}, {"at": [0, -300]}],
           "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [2, 1]}]})");
  ASSERT_NE(check, nullptr);
  rt::Object* area = runtime.CreateObject("Area");
  area->SetTag("Bomb");
  const rt::Contact blast{nullptr, area, "Bomb", "Area"};
  for (int h : {0, 2}) CheckHole(h)->object().Find("BombCollision")->GetComponent<BombCollision>()->OnTriggerEnter(blast);
  EXPECT_FALSE(CheckHole(0)->IsScrew());
  EXPECT_TRUE(CheckHole(2)->IsScrew());  // a locked hole keeps its screw
  EXPECT_TRUE(check->RemoveScrew());
  EXPECT_TRUE(check->RemoveScrew());
  EXPECT_FALSE(check->RemoveScrew());  // none left
}

TEST_F(Board, AFallenCheckSetPlateStaysInTheLevelDeactivated) {
  Load(R"({"set": "check", "holes": [{"at": [-150, 0], "start": "Screw"}, {"at": [150, 0], "start": "Screw"},
           {"at": [-150, -300]}, {"at": [150, -300]}, {"at": [0, 300], "start": "Screw"}, {"at": [300, 300], "start": "Screw"}],
           "plates": [{"layer": 1, "holes": [0, 1]}, {"layer": 2, "holes": [4, 5]}]})");
  ASSERT_NE(check, nullptr);
  Tap(0), Tap(2), Tap(1), Tap(3);  // plate 0 hangs on nothing
  driver.RunFor(3);
  rt::Object* plate = Plate(0);
  ASSERT_NE(plate, nullptr);
  EXPECT_FALSE(plate->activeSelf());
  EXPECT_EQ(plate->GetComponent<rt::RigidBody>(), nullptr);
  EXPECT_NE(plate->GetComponent<Plates>(), nullptr);
  EXPECT_EQ(check->Plates, 1);
  EXPECT_EQ(check->_Plates.size(), 1u);
}

}  // namespace
