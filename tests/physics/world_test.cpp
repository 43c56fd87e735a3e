// The world as a whole: template copies, the debug view, adding the world late.
#include "physics_fixture.h"
#include "platform/core/template_library.h"

namespace {

using WorldTest = PhysicsTest;

// Builds a hinged rig as a template, instantiates it twice and checks that each copy's joint holds
// that copy's own plate at that copy's own position.
TEST_F(WorldTest, TemplateCopiesSwingOnTheirOwnPivots) {
  rt::Object& rig = runtime.templates().Create("Rigs/Swing", "Rig");
  rt::Object* pivot = runtime.CreateObject("Pivot", &rig);
  pivot->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.type = rt::BodyType::Static; });
  rt::Object* plate = runtime.CreateObject("Plate", &rig);
  plate->SetLocalPosition({0.8f, 0, 0});
  auto* plateBody = plate->AddComponent<rt::RigidBody>();
  plate->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {2, 0.4f}; });
  // Added last because the joint needs the plate's body. The plate sits 0.8 to the right of the
  // pivot and the connected anchor is 0.8 to the left in the plate, so the two cancel and the
  // hinge is at the pivot.
  pivot->AddComponent<rt::HingeJoint>([&](rt::HingeJoint& j) {
    j.SetAutoConfigureConnectedAnchor(false);
    j.SetConnectedBody(plateBody);
    j.SetConnectedAnchor({-0.8f, 0});
  });

  rt::Object* left = runtime.Instantiate(rig);
  // The copies are moved after instantiation but before any frame runs, so the joints must work
  // from the new positions, not from the template's.
  left->SetPosition({-5, 0, 0});
  rt::Object* right = runtime.Instantiate(rig);
  right->SetPosition({5, 0, 0});
  driver.RunFor(1);

  for (rt::Object* copy : {left, right}) {
    rt::Object* p = copy->Find("Plate");
    auto* joint = copy->Find("Pivot")->GetComponent<rt::HingeJoint>();
    // A reference still pointing at the template's plate, or at the other copy's, fails here.
    EXPECT_EQ(joint->connectedBody(), p->GetComponent<rt::RigidBody>());
    EXPECT_TRUE(joint->inWorld());
    EXPECT_LT(rt::Distance(joint->worldConnectedAnchor(), Pos(copy)), 0.01f);
    // The plate hangs out to the right of its pivot, so gravity turns it clockwise, which is a
    // negative angle.
    EXPECT_LT(p->rotation(), -30);  // swung down about its own pivot
  }
}

TEST_F(WorldTest, DebugLinesOutlineCollidersTriggersAndJoints) {
  StaticBox("Wall", {1, 2}, {2, 1});
  StaticBox("Zone", {-3, 0}, {1, 1}, true);
  rt::Object* plate = Plate("Plate", {0, -3}, {1, 0.2f}, {}, 0);
  Pin(Screw("Screw", {-0.5f, -3}), plate, {-0.5f, 0}, false);
  driver.Frame();

  const auto lines = world.DebugLines();
  auto inBox = [](rt::Vec2 p, rt::Vec2 lo, rt::Vec2 hi) {
    return p.x >= lo.x - 1e-4f && p.x <= hi.x + 1e-4f && p.y >= lo.y - 1e-4f && p.y <= hi.y + 1e-4f;
  };
  int wall = 0, zone = 0, joint = 0;
  for (const rt::PhysicsDebugLine& l : lines) {
    // The wall is centred on (1, 2) and sized 2 by 1, so its edges lie within x 0 to 2 and y 1.5
    // to 2.5. Both ends must be inside to count.
    if (inBox(l.a, {0, 1.5f}, {2, 2.5f}) && inBox(l.b, {0, 1.5f}, {2, 2.5f})) {
      ++wall;
      // Compares with the last line in the list, so this relies on the drawing order: a wall edge
      // coming last would fail against itself.
      EXPECT_NE(l.color, lines.back().color);
    }
    // Looking at the start point is enough, since each of the four edges starts at a corner of the
    // zone.
    if (inBox(l.a, {-3.5f, -0.5f}, {-2.5f, 0.5f})) ++zone;
    if (l.color.r == 1 && l.color.g < 0.5f) ++joint;
  }
  EXPECT_EQ(wall, 4);
  EXPECT_EQ(zone, 4);
  // Joints are recognised by their reddish colour, and how many lines one takes is left open.
  EXPECT_GE(joint, 1);
  // The lines above were read before this switch, so DebugLines works with the view off, and one
  // toggle turning it on shows that it starts off.
  world.ToggleDebugView();
  EXPECT_TRUE(world.debugView());
}

TEST(PhysicsWorldLate, WorldAddedAfterTheObjectsTakesThemIn) {
  rt::Log::SetConsole(false);
  rt::Runtime runtime(PhysicsConfig(""));
  rt::HeadlessDriver driver(runtime);
  rt::Object* ball = runtime.CreateObject("Ball");
  auto* body = ball->AddComponent<rt::RigidBody>();
  ball->AddComponent<rt::CircleCollider>();
  driver.Frame();
  // A frame has run without a physics world, so the body must still be waiting outside one.
  ASSERT_FALSE(body->inWorld());

  rt::AddPhysics(runtime);
  // A second call must return the system already there instead of adding another.
  EXPECT_EQ(&rt::AddPhysics(runtime), runtime.GetSystem<rt::PhysicsWorld>());
  driver.RunFor(0.5f);

  EXPECT_TRUE(body->inWorld());
  // Falling shows that the body is really simulated, not just registered.
  EXPECT_LT(ball->position().y, -0.5f);
}

}  // namespace

// Something moving that the world mirrors nothing of (an interface label)
// costs no look; moving a body's parent costs a look at that body alone and
// still carries it along.
TEST(PhysicsWorldChanges, OnlyMirroredObjectsMovingMakeTheWorldLook) {
  rt::Log::SetConsole(false);
  rt::Runtime runtime(PhysicsConfig(""));
  rt::PhysicsWorld& world = rt::AddPhysics(runtime);
  rt::HeadlessDriver driver(runtime);
  rt::Object* rack = runtime.CreateObject("Rack");
  rt::Object* plate = runtime.CreateObject("Plate", rack);
  plate->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.SetGravityScale(0); });
  plate->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {1, 1}; });
  for (int i = 0; i < 10; ++i) {
    rt::Object* other = runtime.CreateObject("Other" + std::to_string(i));
    // Centres from y = 3 upwards, 2 apart, keep the unit boxes clear of each other and of the
    // plate. With gravity off nothing moves by itself, so later looks come only from the moves
    // made below.
    other->SetLocalPosition({0, 3.0f + 2.0f * static_cast<float>(i), 0});
    other->AddComponent<rt::RigidBody>([](rt::RigidBody& b) { b.SetGravityScale(0); });
    other->AddComponent<rt::BoxCollider>([](rt::BoxCollider& c) { c.size = {1, 1}; });
  }
  rt::Object* label = runtime.CreateObject("Label");
  // Lets the world take in the new objects before the counters are read.
  driver.RunFor(0.5f);
  const int looks = world.scans();
  for (int i = 0; i < 10; ++i) {
    label->SetLocalPosition({0.1f * static_cast<float>(i), 0, 0});
    label->SetLocalRotation(static_cast<float>(i));
    driver.Frame();
  }
  EXPECT_EQ(world.scans(), looks) << "the label is nobody's parent";
  const uint64_t checked = world.entriesChecked();
  rack->SetLocalPosition({2, 1, 0});
  driver.Frame();
  EXPECT_GT(world.scans(), looks);
  // Eleven bodies exist, so a full pass over them would go well past 2.
  EXPECT_LE(world.entriesChecked() - checked, 2u) << "the plate under the rack, not the 10 others";
  plate->GetComponent<rt::RigidBody>()->SetVelocity({1, 0});
  driver.Frame();
  // The rack's move puts the plate at x = 2, and one frame of 1/60 s at speed 1 adds about 0.0167.
  // The tolerance is far smaller than that step, so losing either part fails.
  EXPECT_NEAR(plate->position().x, 2 + 1 / 60.0f, 1e-3f) << "the body moved with its parent and goes on from there";
}
