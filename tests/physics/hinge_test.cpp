// Plates pinned by screws: swinging, holding still, automatic anchors and the
// pull of a joint whose anchors disagree.
#include <cmath>

#include "physics_fixture.h"

namespace {

class HingeTest : public PhysicsTest {
 protected:
  // Largest distance between a plate hole and its screw over `frames` frames.
  float WorstGap(rt::Object* hole, rt::Object* screw, int frames) {
    float worst = 0;
    for (int i = 0; i < frames; ++i) {
      driver.Frame();
      worst = std::max(worst, rt::Distance(Pos(hole), Pos(screw)));
    }
    return worst;
  }
};

TEST_F(HingeTest, PlateOnOneScrewSwingsAndStaysAttached) {
  rt::Object* plate = Plate("Plate", {0, 0}, {2, 0.4f}, {{-0.8f, 0}});
  rt::Object* screw = Screw("Screw", {-0.8f, 0});
  Pin(screw, plate, {-0.8f, 0}, false);

  const float gap = WorstGap(plate->child(0), screw, 120);

  EXPECT_LT(gap, 0.01f);
  // Hanging from its left end, the plate has swung well down from level.
  EXPECT_LT(plate->rotation(), -45.0f);
  EXPECT_LT(Pos(plate).y, -0.4f);
}

TEST_F(HingeTest, PlateOnTwoScrewsStaysStill) {
  rt::Object* plate = Plate("Plate", {0, 0}, {2, 0.4f}, {{-0.8f, 0}, {0.8f, 0}});
  Pin(Screw("Left", {-0.8f, 0}), plate, {-0.8f, 0}, false);
  Pin(Screw("Right", {0.8f, 0}), plate, {0.8f, 0}, false);

  driver.RunFor(2);

  EXPECT_NEAR(Pos(plate).x, 0, 1e-3f);
  EXPECT_NEAR(Pos(plate).y, 0, 1e-3f);
  EXPECT_NEAR(plate->rotation(), 0, 0.05f);
}

// Both screws sit 0.5 units right of the plate's holes. With automatic
// configuration the joints take the plate where it lies; switching it off
// afterwards (as a hole does on its first joints) keeps the derived anchors.
TEST_F(HingeTest, AutomaticAnchorMakesNothingMove) {
  for (bool switchOffAfter : {false, true}) {
    SCOPED_TRACE(switchOffAfter ? "switched off after" : "left on");
    rt::Object* plate = Plate("Plate", {0, 3}, {2, 0.4f}, {{-0.8f, 0}, {0.8f, 0}});
    rt::Object* left = Screw("Left", {-0.3f, 3});
    rt::Object* right = Screw("Right", {1.3f, 3});
    rt::HingeJoint* a = Pin(left, plate, {-0.8f, 0}, true);
    rt::HingeJoint* b = Pin(right, plate, {0.8f, 0}, true);
    if (switchOffAfter) {
      a->SetAutoConfigureConnectedAnchor(false);
      b->SetAutoConfigureConnectedAnchor(false);
    }
    EXPECT_NEAR(a->connectedAnchor().x, -0.3f, 1e-5f);
    EXPECT_NEAR(b->connectedAnchor().x, 1.3f, 1e-5f);

    driver.RunFor(1);

    EXPECT_NEAR(Pos(plate).x, 0, 1e-3f);
    EXPECT_NEAR(Pos(plate).y, 3, 1e-3f);
    EXPECT_FALSE(a->pulling());
    plate->Destroy();
    left->Destroy();
    right->Destroy();
    driver.Frame();
  }
}

TEST_F(HingeTest, StoredAnchorDrawsPlateOntoScrewOverSeveralFrames) {
  // Weightless plate, hole 0.5 units left of the screw.
  rt::Object* plate = Plate("Plate", {0, 0}, {2, 0.4f}, {{-0.8f, 0}}, 0);
  rt::Object* screw = Screw("Screw", {-0.3f, 0});
  rt::HingeJoint* joint = Pin(screw, plate, {-0.8f, 0}, false);
  rt::Object* hole = plate->child(0);

  driver.Frame();
  EXPECT_TRUE(joint->pulling());
  EXPECT_GT(rt::Distance(Pos(hole), Pos(screw)), 0.45f);  // no jump in the first step
  driver.Frames(8);
  const float midway = rt::Distance(Pos(hole), Pos(screw));
  EXPECT_GT(midway, 0.02f);
  EXPECT_LT(midway, 0.45f);

  driver.RunFor(1);
  EXPECT_FALSE(joint->pulling());
  EXPECT_LT(rt::Distance(Pos(hole), Pos(screw)), 0.01f);
  EXPECT_LT(WorstGap(hole, screw, 30), 0.01f);  // and it stays there
}

TEST_F(HingeTest, RemovingTheJointsLetsThePlateFallIntoTheTriggerBelow) {
  rt::Object* plate = Plate("Plate7", {0, 0}, {2, 0.4f}, {{-0.8f, 0}, {0.8f, 0}});
  std::vector<rt::HingeJoint*> joints = {Pin(Screw("Left", {-0.8f, 0}), plate, {-0.8f, 0}, false),
                                         Pin(Screw("Right", {0.8f, 0}), plate, {0.8f, 0}, false)};
  rt::Object* catcher = StaticBox("Catcher", {0, -5}, {10, 1}, true);
  auto* probe = catcher->AddComponent<ContactProbe>();

  driver.RunFor(1);
  ASSERT_TRUE(probe->heard.empty());

  for (rt::HingeJoint* j : joints) j->Destroy();
  ASSERT_TRUE(driver.RunUntil([&] { return !probe->heard.empty(); }, 3));
  driver.Frames(10);

  EXPECT_EQ(probe->Count("enter Plates Plate7"), 1u);
}

TEST_F(HingeTest, JointMadeInsideAContactStepTakesEffectAfterIt) {
  // A falling plate's hole reaches a trigger; the handler pins the plate
  // there, the way a screw placed in a hole pins the plates over it.
  rt::Object* plate = Plate("Plate", {0, 2}, {2, 0.4f}, {{0, 0}});
  rt::Object* screw = Screw("Screw", {0, 0});
  auto* probe = StaticBox("Hole", {0, 0}, {0.05f, 0.05f}, true)->AddComponent<ContactProbe>();
  probe->onEnter = [&](const rt::Contact& c) {
    if (c.otherTag == "PlateMask") Pin(screw, plate, c.otherObject->localPosition().xy(), false);
  };

  ASSERT_TRUE(driver.RunUntil([&] { return screw->GetComponent<rt::HingeJoint>() != nullptr; }, 3));
  driver.RunFor(1);

  EXPECT_LT(rt::Distance(Pos(plate->child(0)), Pos(screw)), 0.01f);
  EXPECT_NEAR(plate->rotation(), 0, 0.5f);
}

}  // namespace
