// Sprite masks cut real holes: pixels below show through, within the mask's
// sorting range only, and only in renderers that ask for it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/sprite_mask.h"
#include "render_scene.h"

namespace {

using namespace rt_test;

rt::SpriteMask* AddMask(RenderScene& scene, rt::Vec2 at, float radius, const std::string& layer, int back, int front,
                        rt::Object* parent = nullptr) {
  rt::Object* o = scene.runtime->CreateObject("Hole", parent);
  o->SetLocalPosition({at.x, at.y, 0});
  return o->AddComponent<rt::SpriteMask>([&](rt::SpriteMask& m) {
    m.sprite = rt::Sprite::Disc(radius);
    m.backSortingLayerName = m.frontSortingLayerName = layer;
    m.backSortingOrder = back;
    m.frontSortingOrder = front;
  });
}

struct RangeCase {
  const char* what;
  const char* layer;
  int order;
  rt::MaskInteraction interaction;
  bool cut;
};

TEST(SpriteMask, ActsOnRenderersInItsRangeThatAskForIt) {
  // A red square over a blue background, a disc mask on Layer1 orders 0..5.
  const RangeCase cases[] = {
      {"back end of the range", "Layer1", 0, rt::MaskInteraction::VisibleOutsideMask, true},
      {"front end of the range", "Layer1", 5, rt::MaskInteraction::VisibleOutsideMask, true},
      {"in front of the range", "Layer1", 6, rt::MaskInteraction::VisibleOutsideMask, false},
      {"behind the range", "Layer1", -1, rt::MaskInteraction::VisibleOutsideMask, false},
      {"does not ask", "Layer1", 3, rt::MaskInteraction::None, false},
      {"higher layer", "Layer2", 0, rt::MaskInteraction::VisibleOutsideMask, false},
      {"lower layer", "Board", 3, rt::MaskInteraction::VisibleOutsideMask, false},
  };
  for (const RangeCase& c : cases) {
    RenderScene scene;
    scene.Add("Ground", Square(10), kBlue, {0, 0}, "Background");
    scene.Add("Sprite", Square(4), kRed, {0, 0}, c.layer, c.order)->maskInteraction = c.interaction;
    AddMask(scene, {0, 0}, 1, "Layer1", 0, 5);
    const rt::Bitmap img = scene.Draw();
    EXPECT_TRUE(Near(scene.AtWorld(img, {0, 0}), c.cut ? kBlue : kRed)) << c.what;
    EXPECT_TRUE(Near(scene.AtWorld(img, {1.5f, 1.5f}), kRed)) << c.what << ": outside the disc";
    EXPECT_TRUE(Near(scene.AtWorld(img, {3, 3}), kBlue)) << c.what << ": beside the sprite";
  }
}

TEST(SpriteMask, DefaultRangeCoversEveryLayer) {
  RenderScene scene;
  scene.Add("Sprite", Square(4), kRed, {0, 0}, "Screws", 1000)->maskInteraction =
      rt::MaskInteraction::VisibleOutsideMask;
  scene.runtime->CreateObject("Hole")->AddComponent<rt::SpriteMask>(
      [](rt::SpriteMask& m) { m.sprite = rt::Sprite::Disc(1); });
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, 0}), kBlack));
}

// The game's arrangement: a board, a plate on Layer1 seen through the hole of
// a plate on Layer2, the hole's rim at order 5 on top, and a screw above all.
class PlateHole : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.Add("Board", Square(10), kBlue, {0, 0}, "Board");
    scene.Add("LowerPlate", rt::Sprite::FromShape(FlatRect(2, 6)), kYellow, {-1, 0}, "Layer1")->maskInteraction =
        rt::MaskInteraction::VisibleOutsideMask;
    plate = scene.Add("Plate", rt::Sprite::FromShape(FlatRect(6, 2)), kRed, {0, 0}, "Layer2");
    plate->maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
    // Two holes, children of the plate: masks 0..5 on the plate's layer, rims at order 5.
    for (float x : {-1.0f, 2.0f}) {
      rt::SpriteMask* m = AddMask(scene, {x, 0}, 0.6f, "Layer2", 0, 5, &plate->object());
      m->object().AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
        r.sprite = Ring(0.6f, 0.8f);
        r.color = kGreen;
        r.sortingLayerName = "Layer2";
        r.sortingOrder = 5;
      });
    }
  }
  RenderScene scene;
  rt::SpriteRenderer* plate = nullptr;
};

TEST_F(PlateHole, ShowsWhatLiesBelowThroughTheHoleAndTheRimOnTop) {
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {-1, 0}), kYellow)) << "the lower plate through the first hole";
  EXPECT_TRUE(Near(scene.AtWorld(img, {2, 0}), kBlue)) << "the board through the second hole";
  EXPECT_TRUE(Near(scene.AtWorld(img, {2.7f, 0}), kGreen)) << "rim";
  EXPECT_TRUE(Near(scene.AtWorld(img, {0.5f, 0}), kRed)) << "plate between the holes";
  EXPECT_TRUE(Near(scene.AtWorld(img, {-1, 2}), kYellow)) << "the lower plate keeps its own body";
  EXPECT_EQ(scene.render->stats().maskedGroups, 1);  // the upper plate; the masks are not the lower one's
}

TEST_F(PlateHole, HoleMovesWithThePlate) {
  plate->object().SetLocalPosition({0, -2, 0});
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {2, -2}), kBlue));
  EXPECT_TRUE(Near(scene.AtWorld(img, {2, 0}), kBlue));  // the board where the plate was
  EXPECT_TRUE(Near(scene.AtWorld(img, {0.5f, -2}), kRed));
}

TEST_F(PlateHole, HolesTurnWithThePlate) {
  plate->object().SetLocalRotation(90);  // the holes now sit above and below the plate's centre
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, 2}), kBlue));
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, -1}), kBlue));
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, 0.5f}), kRed));
  EXPECT_TRUE(Near(scene.AtWorld(img, {2, 0}), kBlue)) << "the board where the hole was";
}

TEST_F(PlateHole, ADisabledMaskCutsNothing) {
  for (rt::SpriteMask* m : scene.runtime->FindComponents<rt::SpriteMask>()) m->SetEnabled(false);
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {2, 0}), kRed));
}

TEST(SpriteMask, OverlappingMasksCutTheirUnion) {
  RenderScene scene;
  scene.Add("Ground", Square(10), kBlue, {0, 0}, "Background");
  scene.Add("Plate", rt::Sprite::FromShape(FlatRect(8, 4)), kRed, {0, 0}, "Layer1")->maskInteraction =
      rt::MaskInteraction::VisibleOutsideMask;
  AddMask(scene, {-0.8f, 0}, 1, "Layer1", 0, 5);
  AddMask(scene, {0.8f, 0}, 1, "Layer1", 0, 5);
  const rt::Bitmap img = scene.Draw();
  for (float x : {-1.5f, 0.0f, 1.5f}) EXPECT_TRUE(Near(scene.AtWorld(img, {x, 0}), kBlue)) << x;
  // In the first disc, inside the second one's box but outside the disc itself.
  EXPECT_TRUE(Near(scene.AtWorld(img, {-0.15f, 0.6f}), kBlue));
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, 1.2f}), kRed));
  EXPECT_TRUE(Near(scene.AtWorld(img, {3, 0}), kRed));
}

TEST(SpriteMask, TranslucentMaskedSpriteBlendsLikeAnUnmaskedOne) {
  // Two identical plates at 92% over the same ground; the masked one has a hole far from the checked point.
  RenderScene scene;
  scene.Add("Ground", Square(10), {0.2f, 0.6f, 0.3f, 1}, {0, 0}, "Background");
  const rt::Color tint{0.9f, 0.4f, 0.1f, 0.92f};
  scene.Add("Plain", rt::Sprite::FromShape(FlatRect(4, 2)), tint, {0, 2}, "Layer1");
  scene.Add("Masked", rt::Sprite::FromShape(FlatRect(4, 2)), tint, {0, -2}, "Layer1")->maskInteraction =
      rt::MaskInteraction::VisibleOutsideMask;
  AddMask(scene, {1.5f, -2}, 0.4f, "Layer1", 0, 5);
  const rt::Bitmap img = scene.Draw();
  const rt::Color plain = scene.AtWorld(img, {-1, 2}), masked = scene.AtWorld(img, {-1, -2});
  EXPECT_TRUE(Near(masked, plain, 2.0f / 255));
  EXPECT_GT(plain.r, 0.8f);  // the plate, not the ground
  EXPECT_TRUE(Near(scene.AtWorld(img, {1.5f, -2}), {0.2f, 0.6f, 0.3f, 1})) << "ground through the hole";
}

TEST(SpriteMask, MaskEdgeFadesBetweenPlateAndBelow) {
  // A soft disc edge: somewhere on the radius the pixel is a mix, never darker than both sides.
  RenderScene scene;
  scene.Add("Ground", Square(10), kBlue, {0, 0}, "Background");
  scene.Add("Plate", Square(6), kRed, {0, 0}, "Layer1")->maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
  AddMask(scene, {0, 0}, 2, "Layer1", 0, 5);
  const rt::Bitmap img = scene.Draw();
  const rt::Vec2 centre = scene.render->camera().WorldToPixel({0, 0});
  for (int dx = 30; dx <= 50; ++dx) {
    const rt::Color c = img.At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y));
    EXPECT_NEAR(c.r + c.b, 1.0f, 3.0f / 255) << dx;  // premultiplied over: the parts add up
  }
}

}  // namespace

namespace {

// The window loop skips frames that would look like the last one drawn: a
// change to a sprite, a mask, an overlay or the clear colour draws again.
TEST(UnchangedFrames, AreSkippedUntilSomethingChanges) {
  RenderScene scene;
  scene.render->SetSkipUnchangedFrames(true);
  rt::SpriteRenderer* plate = scene.Add("Plate", Square(4), kRed, {0, 0}, "Layer1");
  plate->maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
  rt::SpriteMask* hole = AddMask(scene, {0, 0}, 0.5f, "Layer1", 0, 5);
  float overlayX = 10;
  scene.render->AddOverlay(plate, [&](rt::RenderContext& ctx) { ctx.FillRect({overlayX, 10, 20, 20}, kGreen); });
  auto drawn = [&] {
    const int before = scene.render->framesDrawn();
    scene.driver->Frame();
    EXPECT_EQ(scene.render->lastFrameSkipped(), scene.render->framesDrawn() == before);
    return scene.render->framesDrawn() > before;
  };
  EXPECT_TRUE(drawn()) << "the first frame";
  EXPECT_FALSE(drawn());
  const rt::Bitmap still = scene.render->ReadPixels();
  EXPECT_TRUE(Near(scene.AtWorld(still, {1.5f, 0}), kRed));
  EXPECT_TRUE(Near(scene.AtWorld(still, {0, 0}), kBlack)) << "the hole";
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"sprite moved", [&] { plate->object().SetLocalPosition({0.25f, 0, 0}); }},
      {"sprite tinted", [&] { plate->color = kGreen; }},
      {"sprite turned a little", [&] { plate->object().SetLocalRotation(3); }},
      {"mask moved", [&] { hole->object().SetLocalPosition({0.5f, 0.5f, 0}); }},
      {"overlay moved", [&] { overlayX = 12; }},
      {"clear colour", [&] { scene.render->clearColor = kBlue; }},
      {"window uncovered", [&] { scene.render->Invalidate(); }},
  };
  for (const Change& c : changes) {
    c.apply();
    EXPECT_TRUE(drawn()) << c.what;
    EXPECT_FALSE(drawn()) << c.what << ", then nothing";
  }
  EXPECT_TRUE(Near(scene.AtWorld(scene.render->ReadPixels(), {0.5f, 0.5f}), kBlue)) << "the last picture stays";
  scene.render->SetCaptureFrames(true);
  EXPECT_TRUE(drawn()) << "a frame to be captured (a window's screenshot) is drawn, changed or not";
}

}  // namespace

namespace {

// A changed frame draws only where it differs from the last one; every
// pixel must still come out as a whole redraw of the same scene draws it.
TEST(PartialRedraw, EveryChangeLooksLikeAWholeRedraw) {
  RenderScene scene(240, 200);
  scene.render->SetSkipUnchangedFrames(true);
  scene.Add("Ground", Square(8), {0.2f, 0.6f, 0.3f, 1}, {0, 0}, "Background");
  rt::SpriteRenderer* plate = scene.Add("Plate", Square(3), kRed, {-2, 1}, "Layer1");
  plate->maskInteraction = rt::MaskInteraction::VisibleOutsideMask;
  rt::SpriteMask* hole = AddMask(scene, {-2, 1}, 0.6f, "Layer1", 0, 5);
  rt::SpriteRenderer* other = scene.Add("Other", Square(2), kBlue, {3, -3}, "Layer2");
  rt::SpriteRenderer* far = scene.Add("Far", Square(1), kYellow, {-4, -4}, "Screws");
  rt::Rect box{150, 20, 30, 16};
  rt::Color boxColour = kGreen;
  scene.render->AddOverlay(plate, [&](rt::RenderContext& ctx) {
    ctx.FillRect(box, boxColour);
    // Art drawn larger and smaller than its texture, and turned.
    const rt::TextureRef disc = ctx.ShapeTexture(*rt::Sprite::Disc(1).shape(), 16, 16);
    ctx.DrawTexture(disc.get(), {}, {100, 120, 37, 29}, {1, 1, 1, 0.8f});
    ctx.DrawTexture(disc.get(), {}, {140, 125, 11, 9});
    ctx.DrawTexture(disc.get(), {}, {180, 140, 31, 23}, {}, 33);
    ctx.PushClip({0, 0, 170, 200});
    ctx.DrawLine({150, 190}, {box.x + 20, 175}, kYellow);
    ctx.PopClip();
  });
  auto whole = [&] {
    scene.render->SetPartialRedraw(false);
    scene.render->Invalidate();
    scene.render->OnRender(*scene.runtime);
    scene.render->SetPartialRedraw(true);
    return scene.render->ReadPixels();
  };
  scene.driver->Frame();
  scene.driver->Frame();
  struct Change {
    const char* what;
    std::function<void()> apply;
    bool small;  // drawn in a small part of the output
  };
  const Change changes[] = {
      {"a sprite moved", [&] { other->object().SetLocalPosition({2.5f, -3, 0}); }, true},
      {"a sprite tinted", [&] { far->color = kRed; }, true},
      {"a masked sprite moved", [&] { plate->object().SetLocalPosition({-1.8f, 1, 0}); }, true},
      {"a mask moved", [&] { hole->object().SetLocalPosition({-1.5f, 1.2f, 0}); }, true},
      {"a sprite turned", [&] { other->object().SetLocalRotation(20); }, true},
      {"two far apart changes", [&] { far->color = kGreen, box.x = 160; }, true},
      {"a line moved", [&] { box.x = 165; }, true},
      {"an overlay recoloured", [&] { boxColour = kBlue; }, true},
      {"a change over scaled art", [&] { box = {110, 130, 20, 12}; }, true},
      {"a change over turned art", [&] { box = {185, 150, 10, 10}; }, true},
      {"a sprite gone", [&] { other->SetEnabled(false); }, true},
      {"order changed", [&] { far->sortingLayerName = "Background", far->sortingOrder = -1; }, false},
      {"a sprite back", [&] { other->SetEnabled(true); }, true},
      {"clear colour", [&] { scene.render->clearColor = kBlue; }, false},
  };
  for (const Change& c : changes) {
    c.apply();
    scene.driver->Frame();
    ASSERT_FALSE(scene.render->lastFrameSkipped()) << c.what;
    if (c.small) {
      EXPECT_LT(scene.render->lastDrawnShare(), 0.5f) << c.what;
    }
    const rt::Bitmap partial = scene.render->ReadPixels();
    const rt::Bitmap full = whole();
    ASSERT_EQ(partial.rgba.size(), full.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < full.rgba.size(); ++i) differing += partial.rgba[i] != full.rgba[i];
    EXPECT_EQ(differing, 0u) << c.what;
    scene.driver->Frame();  // the whole redraw was not rehearsed: the next frame compares afresh
  }
}

TEST(PartialRedraw, DamageIsWhatChangedWhereItWasAndWhereItIs) {
  using Item = rt::RenderBackend::DrawItem;
  const std::vector<Item> was{{{0, 0, 100, 100}, 1}, {{10, 10, 5, 5}, 2}, {{300, 300, 5, 5}, 3}};
  std::vector<rt::Rect> damage;
  // Moved: the old and the new place, merged when close.
  ASSERT_TRUE(rt::RenderSystem::DamageBetween(was, {was[0], {{12, 10, 5, 5}, 4}, was[2]}, damage));
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0], (rt::Rect{10, 10, 7, 5}));
  // Nothing changed: nothing to draw.
  ASSERT_TRUE(rt::RenderSystem::DamageBetween(was, was, damage));
  EXPECT_TRUE(damage.empty());
  // Kept draws in another order: all of it.
  EXPECT_FALSE(rt::RenderSystem::DamageBetween(was, {was[0], was[2], was[1]}, damage));
  // Two changes far apart stay two parts.
  ASSERT_TRUE(rt::RenderSystem::DamageBetween(was, {was[0], {{10, 10, 5, 5}, 5}, {{300, 300, 5, 5}, 6}}, damage));
  EXPECT_EQ(damage.size(), 2u);
}

}  // namespace
