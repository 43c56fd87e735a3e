// Bodies: constraints, removal, time scale, the fixed step, sleeping, child
// colliders, scale and concave outlines.
#include <cmath>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/polygon_collider.h"

namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FrozenPositionLeavesRotationFree) {
  struct Case {
    bool x, y;
  };
  for (Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.x ? "x" : "") + (c.y ? "y" : ""));
    rt::Object* plate = Plate("Plate", {0, 0}, {2, 0.4f});
    auto* body = plate->GetComponent<rt::RigidBody>();
    body->SetFreeze(c.x, c.y);
    body->SetVelocity({3, 3});
    body->SetAngularVelocity(90);

    driver.RunFor(1);

    if (c.x) EXPECT_NEAR(Pos(plate).x, 0, 2e-3f);
    else EXPECT_GT(Pos(plate).x, 1);
    if (c.y) EXPECT_NEAR(Pos(plate).y, 0, 2e-3f);
    else EXPECT_LT(Pos(plate).y, -1);  // thrown up at 3, falling at 10 per second squared
    EXPECT_GT(plate->rotation(), 60);   // still turning at about 90 degrees a second
    EXPECT_GT(body->angularVelocity(), 60);
    plate->Destroy();
    driver.Frame();
  }
}

TEST_F(BodyTest, TimeScaleZeroStopsTheWorld) {
  rt::Object* plate = Plate("Plate", {0, 0}, {1, 1});
  driver.Frames(5);
  runtime.SetTimeScale(0);
  const rt::Vec2 before = Pos(plate);
  const int steps = world.stepsTaken();

  driver.RunFor(1);

  EXPECT_EQ(Pos(plate), before);
  EXPECT_EQ(world.stepsTaken(), steps);
  runtime.SetTimeScale(1);
  driver.Frame();
  EXPECT_LT(Pos(plate).y, before.y);
}

TEST_F(BodyTest, SlowFrameTakesAtMostTheStepCapAndDropsTheRest) {
  // Max delta 0.1 s is six steps' worth; the cap below is four.
  rt::RuntimeConfig config = PhysicsConfig(R"({"physics": {"maxStepsPerFrame": 4}, "time": {"maxDelta": 0.1}})");
  rt::Runtime slow(std::move(config));
  rt::PhysicsWorld& w = rt::AddPhysics(slow);

  slow.Step(0.1f);
  EXPECT_EQ(w.stepsTaken(), 4);
  slow.Step(1.0f / 60);
  EXPECT_EQ(w.stepsTaken(), 5);
  slow.Step(0.5f / 60);
  slow.Step(0.5f / 60);
  EXPECT_EQ(w.stepsTaken(), 6);
}

TEST_F(BodyTest, RemovingTheBodyStopsTheObjectAtOnceAndKeepsItsCollider) {
  rt::Object* plate = Plate("Plate", {0, 0}, {1, 1});
  driver.Frames(10);
  auto* body = plate->GetComponent<rt::RigidBody>();
  body->Destroy();
  EXPECT_FALSE(body->inWorld());
  const rt::Vec2 at = Pos(plate);

  driver.Frames(30);

  EXPECT_EQ(Pos(plate), at);
  auto* collider = plate->GetComponent<rt::BoxCollider>();
  EXPECT_TRUE(collider->inWorld());
  EXPECT_EQ(collider->attachedBody(), nullptr);
  EXPECT_EQ(plate->GetComponent<rt::RigidBody>(), nullptr);
}

TEST_F(BodyTest, SleepingBodyWakesWhenGravityIsSwitchedOn) {
  // A plate starts weightless and gets its gravity later, long after the
  // simulation has put it to sleep.
  rt::Object* plate = Plate("Plate", {0, 0}, {1, 1}, {}, 0);
  auto* body = plate->GetComponent<rt::RigidBody>();
  driver.RunFor(2);
  ASSERT_FALSE(body->awake());
  ASSERT_EQ(Pos(plate), (rt::Vec2{0, 0}));

  body->SetGravityScale(1);
  driver.RunFor(0.5f);

  EXPECT_LT(Pos(plate).y, -0.5f);
}

TEST_F(BodyTest, ChildColliderIsAFixtureOfTheBodyAbove) {
  // A bar with a ball on a child object off to the right: the child's
  // collider belongs to the bar's body and weighs it down on that side.
  rt::Object* bar = runtime.CreateObject("Bar");
  auto* body = bar->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.SetAngularDamping(3); });
  bar->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {2, 0.2f}; });
  rt::Object* weight = runtime.CreateObject("Weight", bar);
  weight->SetLocalPosition({1, 0, 0});
  auto* ball = weight->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
    c.radius = 0.3f;
    c.density = 20;
  });
  Pin(Screw("Pivot", {0, 0}), bar, {0, 0}, false);

  driver.RunFor(4);

  EXPECT_EQ(ball->attachedBody(), body);
  EXPECT_LT(Pos(weight).y, -0.9f);  // the heavy end hangs below the pivot
  // The child's placement on the bar is unchanged: it moved with the body.
  EXPECT_NEAR(rt::Distance(Pos(weight), Pos(bar)), 1, 1e-4f);
  EXPECT_NEAR(weight->localPosition().x, 1, 1e-6f);
}

TEST_F(BodyTest, ShapesFollowTheObjectsScale) {
  // Level units: 100 to the world unit. A 100 x 100 box under a 0.01 parent
  // is one unit wide and rests with its centre half a unit above the floor.
  rt::Object* level = runtime.CreateObject("Level");
  level->SetLocalScale({0.01f, 0.01f, 1});
  StaticBox("Floor", {0, -0.1f}, {10, 0.2f});
  rt::Object* plate = runtime.CreateObject("Plate", level);
  plate->SetLocalPosition({0, 200, 0});
  plate->AddComponent<rt::RigidBody>();
  plate->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {100, 100}; });

  driver.RunFor(2);

  EXPECT_NEAR(plate->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(plate->localPosition().y, 50, 2);
}

TEST_F(BodyTest, ConcaveOutlineKeepsItsNotch) {
  // A static U; a ball dropped into the gap lands on the U's floor, not on
  // the hull across the top.
  rt::Object* cup = runtime.CreateObject("Cup");
  auto* poly = cup->AddComponent<rt::PolygonCollider>([](rt::PolygonCollider& c) {
    c.points = {{-1.5f, 0}, {1.5f, 0}, {1.5f, 2}, {0.5f, 2}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, 2}, {-1.5f, 2}};
  });
  ASSERT_TRUE(poly->error().empty());
  ASSERT_GE(poly->fixtureCount(), 3u);  // one collider, several pieces, made at once
  rt::Object* ball = runtime.CreateObject("Ball");
  ball->SetPosition({0, 3, 0});
  ball->AddComponent<rt::RigidBody>();
  ball->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) { c.radius = 0.3f; });

  driver.RunFor(2);

  EXPECT_NEAR(Pos(ball).y, 0.8f, 0.02f);
}

TEST_F(BodyTest, CapsuleHasRoundEnds) {
  // A horizontal capsule 2 long and 0.5 thick: a trigger just inside the
  // corner of its bounding box misses the rounded end; one over its side hits.
  rt::Object* capsule = runtime.CreateObject("Capsule");
  capsule->SetPosition({0, 0.25f, 0});
  capsule->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.gravityScale = 0; });
  auto* c = capsule->AddComponent<rt::CapsuleCollider>([](rt::CapsuleCollider& k) {
    k.a = {-0.75f, 0};
    k.b = {0.75f, 0};
    k.radius = 0.25f;
  });
  std::vector<rt::Collider::Shape> shapes;
  c->BuildShapes(shapes);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_TRUE(shapes[0].circle && shapes[1].circle);
  EXPECT_FALSE(shapes[2].circle);

  auto* corner = StaticBox("Corner", {0.98f, 0.48f}, {0.02f, 0.02f}, true)->AddComponent<ContactProbe>();
  auto* side = StaticBox("Side", {0.5f, 0.48f}, {0.02f, 0.02f}, true)->AddComponent<ContactProbe>();
  driver.Frames(2);
  EXPECT_TRUE(corner->heard.empty());
  EXPECT_EQ(side->heard.size(), 1u);
}

TEST_F(BodyTest, VelocityReadsBackWhatWasSetUntilTheNextStep) {
  rt::Object* plate = Plate("Plate", {0, 0}, {1, 1}, {}, 0);
  auto* body = plate->GetComponent<rt::RigidBody>();
  driver.Frame();
  body->SetVelocity({2, 0});
  EXPECT_EQ(body->velocity(), (rt::Vec2{2, 0}));

  driver.RunFor(1);

  EXPECT_NEAR(body->velocity().x, 2, 1e-3f);
  EXPECT_NEAR(Pos(plate).x, 2, 0.05f);
}

}  // namespace
