// Contacts: who hears them, in which order, and the exits that removals cause.
#include "physics_fixture.h"

namespace {

using ContactTest = PhysicsTest;

// The ball falls from 1.5 through the zone, which spans 0.7 to 0.9, onto the floor, whose top is
// at 0.1. With radius 0.2 it rests at 0.3, so its top at 0.5 is clear of the zone and the exit
// comes before the hit. The drop of 1.2 units takes about half a second at the fixture's gravity
// of 10, well inside the one-second run.
TEST_F(ContactTest, BothObjectsHearTheOtherCollidersTagAndName) {
  rt::Object* ball = runtime.CreateObject("Ball");
  ball->SetTag("Bomb");
  ball->SetPosition({0, 1.5f, 0});
  ball->AddComponent<rt::RigidBody>();
  ball->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) {
    c.radius = 0.2f;
    c.restitution = 0;  // lands once
  });
  auto* ballProbe = ball->AddComponent<ContactProbe>();
  rt::Object* floor = StaticBox("Bord", {0, 0}, {4, 0.2f});
  floor->GetComponent<rt::BoxCollider>()->restitution = 0;
  // The box is already added at this point, so its changed restitution is followed by Refresh; the
  // ball sets its own inside the setup callback.
  floor->GetComponent<rt::BoxCollider>()->Refresh();
  auto* floorProbe = floor->AddComponent<ContactProbe>();
  rt::Object* zone = StaticBox("Zone", {0, 0.8f}, {1, 0.2f}, true);
  zone->SetTag("Finish");
  auto* zoneProbe = zone->AddComponent<ContactProbe>();

  driver.RunFor(1);

  // The floor was given no tag, so it is reported as Untagged.
  EXPECT_EQ(ballProbe->heard, (std::vector<std::string>{"enter Finish Zone", "exit Finish Zone", "hit Untagged Bord"}));
  EXPECT_EQ(floorProbe->heard, (std::vector<std::string>{"hit Bomb Ball"}));
  EXPECT_EQ(zoneProbe->heard, (std::vector<std::string>{"enter Bomb Ball", "exit Bomb Ball"}));
}

// Both markers land on the origin, since 0.5 - 0.5 and -0.5 + 0.5 are 0, so the hole overlaps two
// boxes and two markers in the same step. A and B both list Holes, so either plate can reach it.
TEST_F(ContactTest, ContactsOfOneStepArriveInColliderCreationOrder) {
  // Everything overlaps the hole from the first step. The simulation keeps
  // its contacts newest first; delivery must not follow it.
  rt::Object* hole = StaticBox("Hole", {0, 0}, {0.3f, 0.3f}, true);
  hole->SetLayer(Layer("Holes"));
  auto* probe = hole->AddComponent<ContactProbe>();
  // Two crossing plates on layers that don't collide, so neither is pushed.
  Plate("Plate", {0.5f, 0}, {2, 0.4f}, {{-0.5f, 0}}, 0)->SetLayer(Layer("A"));
  Plate("Other", {-0.5f, 0}, {2, 0.4f}, {{0.5f, 0}}, 0)->SetLayer(Layer("B"));

  driver.Frame();

  // Plate() adds its box before its markers, and the first plate is complete before the second
  // begins, hence box, marker, box, marker.
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate", "enter PlateMask PlateHole0",
                                                    "enter Plates Other", "enter PlateMask OtherHole0"}));
}

TEST_F(ContactTest, ColliderThatLeavesWhileTouchingReportsItsExit) {
  enum class Leave { Destroy, Deactivate, DisableCollider, DestroyCollider };
  for (Leave how : {Leave::Destroy, Leave::Deactivate, Leave::DisableCollider, Leave::DestroyCollider}) {
    SCOPED_TRACE(static_cast<int>(how));
    rt::Object* zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
    auto* probe = zone->AddComponent<ContactProbe>();
    rt::Object* plate = Plate("Plate", {0, 0}, {0.5f, 0.5f}, {}, 0);
    driver.Frames(2);
    ASSERT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate"}));

    switch (how) {
      case Leave::Destroy: plate->Destroy(); break;
      case Leave::Deactivate: plate->SetActive(false); break;
      case Leave::DisableCollider: plate->GetComponent<rt::BoxCollider>()->SetEnabled(false); break;
      case Leave::DestroyCollider: plate->GetComponent<rt::BoxCollider>()->Destroy(); break;
    }
    // A component leaving reports at once; a destroyed object before its frame ends.
    if (how != Leave::Destroy) {
      // No frame has run since the switch, so the second entry was written during the call itself.
      EXPECT_EQ(probe->heard.size(), 2u);
    }
    // These frames give a repeated exit the chance to show up; the list must still hold one enter
    // and one exit.
    driver.Frames(3);

    EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate", "exit Plates Plate"}));
    zone->Destroy();
    // In the Destroy case the plate went away during the frames above, so its pointer must not be
    // used again. The frame that follows clears the spot before the next pass puts a new zone and
    // plate there.
    if (how != Leave::Destroy) plate->Destroy();
    driver.Frame();
  }
}

TEST_F(ContactTest, TriggerHandlerMayDestroyAndDeactivateTheOther) {
  // The level's catcher: destroy the fallen plate and deactivate it at once.
  rt::Object* catcher = StaticBox("Catcher", {0, -1}, {6, 0.5f}, true);
  auto* probe = catcher->AddComponent<ContactProbe>();
  probe->onEnter = [](const rt::Contact& c) {
    // The plate's markers are colliders of their own, tagged PlateMask. Skipping them leaves the
    // removal to the contact of the plate's box.
    if (c.otherTag != "Plates") return;
    c.otherObject->Destroy();
    c.otherObject->SetActive(false);
  };
  Plate("Plate", {0, 0}, {2, 0.4f}, {{-0.5f, 0}, {0.5f, 0}});

  driver.RunFor(1.5f);

  EXPECT_EQ(probe->Count("enter Plates Plate"), 1u);
  // Destroying and deactivating would each cause an exit, but the two together must give just one.
  EXPECT_EQ(probe->Count("exit Plates Plate"), 1u);
  EXPECT_EQ(runtime.FindObject("Plate", true), nullptr);
}

TEST_F(ContactTest, StaticColliderMovedByCodeFindsWhatItReaches) {
  // Moved itself, or with the parent it shares with another static collider.
  for (bool moveParent : {false, true}) {
    SCOPED_TRACE(moveParent ? "parent moved" : "collider moved");
    // The rack starts at the origin, so the zone's local x of 5 is also its world x. Moving the
    // rack to -5 or the zone's local position to 0 puts the zone at the origin, over the plate.
    rt::Object* rack = runtime.CreateObject("Rack");
    rt::Object* zone = StaticBox("Zone", {5, 0}, {0.5f, 0.5f}, true);
    zone->SetParent(rack);
    StaticBox("Neighbour", {5, 3}, {0.5f, 0.5f}, true)->SetParent(rack);
    auto* probe = zone->AddComponent<ContactProbe>();
    rt::Object* plate = Plate("Plate", {0, 0}, {0.5f, 0.5f}, {}, 0);
    driver.Frames(3);
    ASSERT_TRUE(probe->heard.empty());

    if (moveParent)
      rack->SetPosition({-5, 0, 0});
    else
      zone->SetLocalPosition({0, 0, 0});
    driver.Frames(2);

    EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate"}));
    rack->Destroy();
    plate->Destroy();
    driver.Frame();
  }
}

TEST_F(ContactTest, ChildCollidersContactsReachTheBodysObjectToo) {
  rt::Object* zone = StaticBox("Zone", {0, 0}, {4, 4}, true);
  auto* zoneProbe = zone->AddComponent<ContactProbe>();
  rt::Object* plate = Plate("Plate", {0, 0}, {1, 0.4f}, {{0.3f, 0}}, 0);
  auto* plateProbe = plate->AddComponent<ContactProbe>();
  auto* holeProbe = plate->child(0)->AddComponent<ContactProbe>();

  driver.Frame();

  EXPECT_EQ(zoneProbe->heard, (std::vector<std::string>{"enter Plates Plate", "enter PlateMask PlateHole0"}));
  // The plate's object holds the body, so it hears its own box and also the marker's collider: the
  // same line twice. The marker hears its own contact alone.
  EXPECT_EQ(plateProbe->heard, (std::vector<std::string>{"enter Untagged Zone", "enter Untagged Zone"}));
  EXPECT_EQ(holeProbe->heard, (std::vector<std::string>{"enter Untagged Zone"}));
}

TEST_F(ContactTest, DisabledComponentsHearNothing) {
  rt::Object* zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
  auto* deaf = zone->AddComponent<ContactProbe>();
  auto* hearing = zone->AddComponent<ContactProbe>();
  // Both probes share one object, and this one is switched off before the first frame, so only the
  // enabled state tells them apart.
  deaf->SetEnabled(false);
  Plate("Plate", {0, 0}, {0.5f, 0.5f}, {}, 0);

  driver.Frames(2);

  EXPECT_TRUE(deaf->heard.empty());
  EXPECT_EQ(hearing->heard.size(), 1u);
}

}  // namespace
