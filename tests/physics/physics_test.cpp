/*
 * Runs small physics scenes without a display and checks where bodies end up and which contacts
 * are heard. Each test gets a fresh runtime with a physics world, builds screws, plates and
 * triggers through the fixture's helpers, and advances time through the driver. Joints live on the
 * screws and hold the plates as connected bodies. Contacts are collected as text lines in a
 * listener component, so that their order and number can be compared. Expectations use wide
 * tolerances where the simulation moves things, and exact equality where nothing may move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/headless_driver.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/circle_collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/polygon_collider.h"
#include "platform/physics/rigid_body.h"

namespace {

// Gravity and the step length are not set here, so the tests rely on the defaults. The tests name
// layers by position in this list: 1 is BoardItems, 2 is Layer1 and 3 is Layer2. Reordering the
// names would change what those numbers mean.
rt::RuntimeConfig Config() {
  rt::RuntimeConfig c;
  c.settings.MergeText(R"({"physics": {
      "layers": ["Default", "BoardItems", "Layer1", "Layer2"],
      "matrix": {"Layer1": ["Layer1", "BoardItems"], "Layer2": ["Layer2", "BoardItems"]}}})");
  return c;
}

// Hears trigger and collision contacts.
struct Ear : rt::ComponentOf<Ear> {
  std::vector<std::string> heard;
  void OnTriggerEnter(const rt::Contact& c) override { heard.push_back("enter " + c.otherTag + " " + c.otherName); }
  void OnTriggerExit(const rt::Contact& c) override { heard.push_back("exit " + c.otherTag + " " + c.otherName); }
  void OnCollisionEnter(const rt::Contact& c) override { heard.push_back("hit " + c.otherName); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : runtime(Config()), driver(runtime) {
    rt::Log::SetConsole(false);
    // The world is added in the constructor, before a test creates its first body or collider.
    world = &rt::AddPhysics(runtime);
  }

  // A static screw with a body, at a point.
  rt::Object* MakeScrew(rt::Vec2 at) {
    // The screw gets a body but no collider, so a plate lying over it is held by the joint alone
    // and is not pushed away.
    rt::Object* s = runtime.CreateObject("Screw");
    s->SetPosition({at, 0});
    s->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.type = rt::BodyType::Static; });
    return s;
  }
  // A 3 x 0.6 plate centred at `at`, tagged "Plates".
  rt::Object* MakePlate(rt::Vec2 at, const char* name = "Plate", int layer = 2) {
    // The default layer 2 is Layer1, which lists itself and BoardItems: such plates collide with
    // each other and reach triggers on layer 1.
    rt::Object* p = runtime.CreateObject(name);
    p->SetTag("Plates");
    p->SetLayer(layer);
    p->SetPosition({at, 0});
    p->AddComponent<rt::RigidBody>();
    p->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {3, 0.6f}; });
    return p;
  }
  // The joint sits on the screw, and connectedAnchor is a point in the plate's own coordinates.
  // Automatic configuration is switched on last, when the plate is already connected, so the
  // anchor is derived from where the two lie and replaces the one passed in. Without it the passed
  // anchor stands, and the joint pulls that point onto the screw.
  rt::HingeJoint* Pin(rt::Object* screw, rt::Object* plate, bool autoConfigure, rt::Vec2 connectedAnchor = {}) {
    auto* j = screw->AddComponent<rt::HingeJoint>();
    j->SetAutoConfigureConnectedAnchor(false);
    j->SetConnectedBody(plate->GetComponent<rt::RigidBody>());
    j->SetConnectedAnchor(connectedAnchor);
    if (autoConfigure) j->SetAutoConfigureConnectedAnchor(true);
    return j;
  }

  // The driver is constructed from the runtime, so the runtime must stay declared before it.
  rt::Runtime runtime;
  rt::HeadlessDriver driver;
  rt::PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsTest, APlateOnOneScrewSwingsDownAndStaysOnIt) {
  rt::Object* screw = MakeScrew({-1.5f, 0});
  rt::Object* plate = MakePlate({0, 0});
  Pin(screw, plate, true);
  float lowest = 0, maxSlip = 0;
  for (int i = 0; i < 180; ++i) {
    driver.Frame();
    lowest = std::min(lowest, plate->position().y);
    // The plate's local point (-1.5, 0) starts exactly on the screw; its distance from there in
    // later frames is how far the joint lets it slip.
    maxSlip = std::max(maxSlip, rt::Distance(plate->TransformPoint({-1.5f, 0}), {-1.5f, 0}));
  }
  // The centre moves on a circle of radius 1.5 around the screw, so -1.5 is the lowest it can get
  // without slip.
  EXPECT_LT(lowest, -1.4f);   // swung down to hang below the screw
  EXPECT_LT(maxSlip, 0.05f);  // and never came off it
  EXPECT_NEAR(rt::Distance(plate->position().xy(), {-1.5f, 0}), 1.5f, 0.05f);
}

// One hinge would leave the plate free to turn. The second fixes another of its points, which
// takes away the rotation too.
TEST_F(PhysicsTest, APlateOnTwoScrewsStaysStill) {
  rt::Object* a = MakeScrew({-1, 0});
  rt::Object* b = MakeScrew({1, 0});
  rt::Object* plate = MakePlate({0, 0});
  Pin(a, plate, true);
  Pin(b, plate, true);
  driver.RunFor(2);
  EXPECT_NEAR(plate->position().x, 0, 0.02f);
  EXPECT_NEAR(plate->position().y, 0, 0.02f);
  EXPECT_NEAR(plate->rotation(), 0, 0.5f);
}

TEST_F(PhysicsTest, AutomaticAnchorKeepsThePlateWhereItIsAndManualAnchorDrawsItOn) {
  // Gravity off on both plates so that only the joint can move them.
  rt::Object* s1 = MakeScrew({-2, 2});
  rt::Object* p1 = MakePlate({-2.5f, 2});  // its point (0.5, 0) lies on the screw
  p1->GetComponent<rt::RigidBody>()->SetGravityScale(0);
  rt::HingeJoint* j1 = Pin(s1, p1, true);
  // The screw at x -2 minus the plate's centre at -2.5 gives 0.5 in the plate's coordinates.
  EXPECT_NEAR(j1->connectedAnchor().x, 0.5f, 1e-4);
  j1->SetAutoConfigureConnectedAnchor(false);  // keeps the derived anchor
  EXPECT_NEAR(j1->connectedAnchor().x, 0.5f, 1e-4);

  rt::Object* s2 = MakeScrew({2, -2});
  rt::Object* p2 = MakePlate({2, -2});  // its hole (0.5, 0) is 0.5 units from the screw
  p2->GetComponent<rt::RigidBody>()->SetGravityScale(0);
  // The hole is at (2.5, -2) in the world and the screw at (2, -2), so the plate has to travel 0.5
  // units to the left.
  rt::HingeJoint* j2 = Pin(s2, p2, false, {0.5f, 0});
  driver.Frame();
  EXPECT_TRUE(j2->pulling());
  EXPECT_GT(rt::Distance(p2->TransformPoint({0.5f, 0}), {2, -2}), 0.3f);  // a pull, not a jump
  driver.RunFor(1.5f);
  EXPECT_FALSE(j2->pulling());
  EXPECT_NEAR(rt::Distance(p2->TransformPoint({0.5f, 0}), {2, -2}), 0, 0.05f);
  // The first plate is checked only now, after the long run, to show that switching automatic
  // configuration off didn't set it moving.
  EXPECT_NEAR(p1->position().x, -2.5f, 1e-3);
  EXPECT_NEAR(p1->position().y, 2, 1e-3);
}

TEST_F(PhysicsTest, AFreedPlateFallsIntoTheTriggerBelowWhichHearsItOnce) {
  rt::Object* trigger = runtime.CreateObject("Bottom");
  // Layer 1 is BoardItems, which the plate's layer lists; without that the trigger would not hear
  // it.
  trigger->SetLayer(1);
  trigger->SetPosition({0, -6, 0});
  trigger->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) {
    c.size = {20, 1};
    c.isTrigger = true;
  });
  Ear* ear = trigger->AddComponent<Ear>();
  rt::Object* a = MakeScrew({-1, 0});
  rt::Object* b = MakeScrew({1, 0});
  rt::Object* plate = MakePlate({0, 0}, "Plate7");
  rt::HingeJoint* ja = Pin(a, plate, true);
  rt::HingeJoint* jb = Pin(b, plate, true);
  // While both joints hold, the plate's underside stays at -0.3, far above the trigger's top at
  // -5.5.
  driver.RunFor(0.5f);
  EXPECT_TRUE(ear->heard.empty());
  ja->Destroy();
  jb->Destroy();
  driver.RunFor(2);
  ASSERT_FALSE(ear->heard.empty());
  // By now the plate may have fallen out of the trigger again and added an exit, so the test looks
  // at the first entry and counts the enters instead of comparing the whole list.
  EXPECT_EQ(ear->heard.front(), "enter Plates Plate7");
  EXPECT_EQ(std::count(ear->heard.begin(), ear->heard.end(), "enter Plates Plate7"), 1);
}

TEST_F(PhysicsTest, AColliderDestroyedOrDeactivatedInsideATriggerReportsItsExit) {
  rt::Object* zone = runtime.CreateObject("Zone");
  zone->SetLayer(1);
  zone->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
    c.radius = 2;
    c.isTrigger = true;
  });
  Ear* ear = zone->AddComponent<Ear>();
  rt::Object* p = MakePlate({0, 0}, "P");
  p->GetComponent<rt::RigidBody>()->SetGravityScale(0);
  rt::Object* q = MakePlate({0, 1}, "Q", 3);  // another layer: both touch the board's items
  q->GetComponent<rt::RigidBody>()->SetGravityScale(0);
  driver.Frames(2);
  ASSERT_EQ(ear->heard.size(), 2u);
  // No frame runs between this call and the check below, so the exit has to be written during
  // SetActive. The destroyed plate is given one frame to report its own.
  p->SetActive(false);
  EXPECT_EQ(ear->heard.back(), "exit Plates P");  // at once
  q->Destroy();
  driver.Frame();
  EXPECT_EQ(ear->heard.back(), "exit Plates Q");
  // Two enters and two exits; a fifth entry would mean that something was reported twice.
  EXPECT_EQ(ear->heard.size(), 4u);
}

TEST_F(PhysicsTest, ContactsOfOneStepArriveInColliderCreationOrder) {
  // A hole's trigger, then a plate body and the plate's small hole marker over it.
  rt::Object* hole = runtime.CreateObject("Hole");
  hole->SetLayer(1);
  hole->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
    c.radius = 0.14f;
    c.isTrigger = true;
  });
  Ear* ear = hole->AddComponent<Ear>();
  rt::Object* plate = MakePlate({0, 0}, "Body");
  plate->GetComponent<rt::RigidBody>()->SetGravityScale(0);
  // The marker is given no position, so it lies at the plate's centre, over the hole. Its collider
  // is created after the plate's box, which is the order expected below.
  rt::Object* marker = runtime.CreateObject("Marker", plate);
  marker->SetTag("PlateMask");
  marker->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) { c.radius = 0.06f; });
  driver.Frame();
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"enter Plates Body", "enter PlateMask Marker"}));
}

TEST_F(PhysicsTest, LayersThatTheMatrixSeparatesPassThroughEachOther) {
  rt::Object* floor = runtime.CreateObject("Floor");
  floor->SetLayer(2);  // Layer1
  floor->SetPosition({0, -2, 0});
  floor->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {20, 0.5f}; });
  // The plates span x from -4.5 to -1.5 and from 1.5 to 4.5. Both are above the 20 unit wide floor
  // and clear of each other, so only the layers make a difference.
  rt::Object* same = MakePlate({-3, 0}, "Same", 2);
  rt::Object* other = MakePlate({3, 0}, "Other", 3);  // Layer2
  driver.RunFor(2);
  // The floor's top is at -1.75, so a plate 0.6 high rests with its centre near -1.45.
  EXPECT_GT(same->position().y, -2);  // rests on the floor
  EXPECT_LT(other->position().y, -4);  // fell through
}

TEST_F(PhysicsTest, ABodyFrozenOnBothAxesKeepsTurning) {
  rt::Object* wheel = MakePlate({0, 0}, "Wheel");
  auto* body = wheel->GetComponent<rt::RigidBody>();
  // Gravity is still on for this body, so staying at the origin shows that the freeze withstands
  // it.
  body->SetFreeze(true, true);
  body->SetAngularVelocity(90);
  driver.RunFor(1);
  EXPECT_NEAR(wheel->position().x, 0, 1e-3);
  EXPECT_NEAR(wheel->position().y, 0, 1e-3);
  // A full second at 90 degrees per second gives about 90 degrees; the bound of 45 leaves room for
  // slowing down, and either direction counts.
  EXPECT_GT(std::fabs(wheel->rotation()), 45);
}

TEST_F(PhysicsTest, TimeScaleZeroStopsTheWorld) {
  rt::Object* plate = MakePlate({0, 0});
  driver.RunFor(0.2f);
  const float y = plate->position().y;
  const int steps = world->stepsTaken();
  runtime.SetTimeScale(0);
  driver.RunFor(1);
  // With no step taken nothing writes the position, so exact equality is right here. The plate was
  // already falling before the stop, so it isn't still for want of speed.
  EXPECT_EQ(plate->position().y, y);
  EXPECT_EQ(world->stepsTaken(), steps);
  runtime.SetTimeScale(1);
  driver.RunFor(0.2f);
  EXPECT_LT(plate->position().y, y);
}

TEST_F(PhysicsTest, RemovingTheBodyTakesTheObjectOutAtOnce) {
  rt::Object* plate = MakePlate({0, 0});
  driver.RunFor(0.3f);
  auto* body = plate->GetComponent<rt::RigidBody>();
  body->Destroy();
  // Checked before another frame runs: the body leaves the world within Destroy, not at the end of
  // the frame.
  EXPECT_FALSE(body->inWorld());
  const float y = plate->position().y;
  driver.RunFor(0.5f);
  EXPECT_EQ(plate->position().y, y);
  EXPECT_NE(plate->GetComponent<rt::BoxCollider>()->fixtureCount(), 0u);  // a static shape now
}

TEST_F(PhysicsTest, AConcaveOutlineBecomesOneColliderOfSeveralPieces) {
  rt::Object* l = runtime.CreateObject("L");
  auto* c = l->AddComponent<rt::PolygonCollider>([](rt::PolygonCollider& p) {
    // The corner at (1, 1) points inward, so no single convex shape can cover the L. The pieces
    // are counted straight after AddComponent, without running a frame.
    p.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  });
  EXPECT_GE(c->fixtureCount(), 2u);
  EXPECT_TRUE(c->error().empty());
}

TEST_F(PhysicsTest, ScaledParentsScaleTheShapes) {
  // Level files work in hundredths of a unit under a parent scaled 0.01.
  rt::Object* parent = runtime.CreateObject("LevelParent");
  parent->SetLocalScale({0.01f, 0.01f, 1});
  rt::Object* floor = runtime.CreateObject("Floor", parent);
  floor->SetLocalPosition({0, -200, 0});
  // Scaled by 0.01, the floor is 20 wide and 0.5 high with its centre at -2.
  floor->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {2000, 50}; });
  rt::Object* ball = runtime.CreateObject("Ball", parent);
  ball->AddComponent<rt::RigidBody>();
  ball->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) { c.radius = 25; });
  driver.RunFor(2);
  // Resting on the floor's top (-1.75) with its radius 0.25.
  EXPECT_NEAR(ball->position().y, -1.5f, 0.05f);
  // The same height in the parent's units: -1.5 divided by 0.01 is -150, and the tolerance of 5
  // equals 0.05 in the world.
  EXPECT_NEAR(ball->localPosition().y, -150, 5);
}

}  // namespace
