// Physics layers: the table and matrix from the settings, and what they do.
#include "physics_fixture.h"
#include "platform/core/settings.h"
#include "platform/physics/physics_layers.h"

namespace {

// Where one layer of a pair has a list, that list decides: Layer1 names BoardItems, so they touch,
// while Layer2 does not name Default, so they don't. Two layers without lists touch, as Default
// and BoardItems do. Two layers with lists that don't name each other stay apart, and a layer
// missing from its own list, like Bomb, doesn't touch itself.
TEST(PhysicsLayers, MatrixListsAreOneSidedPermissions) {
  rt::Settings s;
  s.MergeText(R"({"physics": {"layers": ["Default", "BoardItems", "Layer1", "Layer2", "Bomb"],
                   "matrix": {"Layer1": ["Layer1", "BoardItems"], "Layer2": ["Layer2", "BoardItems"],
                              "Bomb": ["Default"]}}})");
  const rt::PhysicsLayers layers(s);
  struct Case {
    const char* a;
    const char* b;
    bool collide;
  };
  const Case cases[] = {
      {"Layer1", "Layer1", true},     {"Layer1", "BoardItems", true}, {"BoardItems", "Layer2", true},
      {"Layer1", "Layer2", false},    {"Layer2", "Default", false},   {"Default", "BoardItems", true},
      {"Bomb", "Default", true},      {"Bomb", "Layer1", false},      {"Bomb", "Bomb", false},
      {"BoardItems", "Bomb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int a = layers.IndexOf(c.a), b = layers.IndexOf(c.b);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(layers.Touch(a, b), c.collide);
    // The answer must be the same in either order, even though the permission is written on one
    // side only.
    EXPECT_EQ(layers.Touch(b, a), c.collide);
  }
  // This form looks the name up in the settings without a built table. Layer2 is fourth in the
  // list, hence index 3.
  EXPECT_EQ(rt::PhysicsLayers::IndexOf(s, "Layer2"), 3);
  EXPECT_EQ(rt::PhysicsLayers::IndexOf(s, "Layer14"), 0);  // unknown names fall back to the first layer
}

TEST(PhysicsLayers, SixtyFourNamedLayersAllWork) {
  rt::Settings s;
  std::string names, matrix;
  // The names run from L0 to L64, one more than the table takes. The comma goes before each name
  // but the first, which keeps the JSON valid.
  for (int i = 0; i < 65; ++i) names += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
  // Every layer touches only itself.
  for (int i = 0; i < 64; ++i) matrix += (i ? ",\"L" : "\"L") + std::to_string(i) + "\": [\"L" + std::to_string(i) + "\"]";
  // The capture has to exist before the settings are merged and the table is built, or the message
  // about the limit could be missed.
  rt::LogCapture log;
  s.MergeText("{\"physics\": {\"layers\": [" + names + "], \"matrix\": {" + matrix + "}}}");
  const rt::PhysicsLayers layers(s);

  EXPECT_EQ(layers.count(), 64u);
  EXPECT_TRUE(log.Contains("more than 64"));
  // 63 is the highest usable index. Indexes such as 40 and 62 would not fit a 32-bit mask, so
  // these checks cover the upper half of the table.
  EXPECT_TRUE(layers.Touch(63, 63));
  EXPECT_FALSE(layers.Touch(62, 63));
  EXPECT_FALSE(layers.Touch(0, 40));
  EXPECT_EQ(layers.Name(40), "L40");
}

class LayerWorldTest : public PhysicsTest {
 protected:
  // A ball dropped onto a floor; returns where it is after a second.
  float DropOnto(const std::string& ballLayer, const std::string& floorLayer) {
    // The floor's top is at 0.1, so a ball of radius 0.2 that lands rests at 0.3. One that passes
    // through falls about 5 units in the second, from 1 to about -4, far below the -1 the tests
    // compare with.
    rt::Object* floor = StaticBox("Floor", {0, 0}, {4, 0.2f});
    floor->SetLayer(Layer(floorLayer));
    rt::Object* ball = runtime.CreateObject("Ball");
    ball->SetLayer(Layer(ballLayer));
    ball->SetPosition({0, 1, 0});
    ball->AddComponent<rt::RigidBody>();
    ball->AddComponent<rt::CircleCollider>([](rt::CircleCollider& c) { c.radius = 0.2f; });
    driver.RunFor(1);
    const float y = Pos(ball).y;
    // Both objects are destroyed and a frame is run, so that a second call in the same test
    // doesn't drop its ball onto the previous floor.
    floor->Destroy();
    ball->Destroy();
    driver.Frame();
    return y;
  }
};

TEST_F(LayerWorldTest, LayersTheMatrixSeparatesPassThroughEachOther) {
  EXPECT_NEAR(DropOnto("A", "A"), 0.3f, 0.02f);  // rests on the floor
  // Holes has no list of its own; A naming it is enough.
  EXPECT_NEAR(DropOnto("A", "Holes"), 0.3f, 0.02f);
  EXPECT_LT(DropOnto("A", "B"), -1);  // falls through
  EXPECT_LT(DropOnto("A", "Default"), -1);
}

// The two zones have the same place and size, so the layer alone decides which of them hears the
// plate.
TEST_F(LayerWorldTest, TriggersFollowTheMatrixToo) {
  auto* onB = StaticBox("ZoneB", {0, 0}, {2, 2}, true);
  onB->SetLayer(Layer("B"));
  auto* probeB = onB->AddComponent<ContactProbe>();
  auto* onA = StaticBox("ZoneA", {0, 0}, {2, 2}, true);
  onA->SetLayer(Layer("A"));
  auto* probeA = onA->AddComponent<ContactProbe>();
  Plate("Plate", {0, 0}, {0.5f, 0.5f}, {}, 0)->SetLayer(Layer("A"));

  driver.Frames(2);

  EXPECT_EQ(probeA->heard.size(), 1u);
  EXPECT_TRUE(probeB->heard.empty());
}

TEST_F(LayerWorldTest, ChangingAnObjectsLayerRefiltersItsContacts) {
  // A plate put on its layer after it was made (as a plate does when it is
  // created) stops touching what that layer ignores.
  auto* zone = StaticBox("Zone", {0, 0}, {2, 2}, true);
  zone->SetLayer(Layer("B"));
  auto* probe = zone->AddComponent<ContactProbe>();
  rt::Object* plate = Plate("Plate", {0, 0}, {0.5f, 0.5f}, {}, 0);
  plate->SetLayer(Layer("B"));
  driver.Frames(2);
  ASSERT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate"}));

  // The plate is still inside the zone and doesn't move. The exit comes purely from the layer
  // change, because A does not list B.
  plate->SetLayer(Layer("A"));
  driver.Frames(2);

  EXPECT_EQ(probe->heard, (std::vector<std::string>{"enter Plates Plate", "exit Plates Plate"}));
}

TEST_F(LayerWorldTest, MatrixChangedAtRunTimeTakesEffect) {
  world.SetLayersTouch(Layer("A"), Layer("B"), true);
  EXPECT_NEAR(DropOnto("A", "B"), 0.3f, 0.02f);
  // Each drop creates its objects after the matrix call, so the second ball meets the matrix as it
  // stands after the permission is withdrawn.
  world.SetLayersTouch(Layer("A"), Layer("B"), false);
  EXPECT_LT(DropOnto("A", "B"), -1);
}

}  // namespace
