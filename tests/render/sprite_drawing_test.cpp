// Sorting, tint, flip and rotation of sprite renderers, read back as pixels.
#include <gtest/gtest.h>

#include "render_scene.h"

namespace {

using namespace rt_test;

struct OrderCase {
  const char* what;
  const char* layerA;
  int orderA;
  const char* layerB;
  int orderB;
  rt::Color top;  // A is red and made first, B blue
};

TEST(SpriteSorting, LayerThenOrderThenCreation) {
  const OrderCase cases[] = {
      {"higher layer wins over a higher order", "Layer2", -10, "Layer1", 50, kRed},
      {"lower layer loses", "Background", 0, "Board", 0, kBlue},
      {"order within a layer", "Layer1", 5, "Layer1", 2, kRed},
      {"order within a layer, reversed", "Layer1", 2, "Layer1", 5, kBlue},
      {"same layer and order: made later on top", "Layer1", 3, "Layer1", 3, kBlue},
      {"unknown layer is drawn as Default", "NoSuchLayer", 99, "Board", 0, kBlue},
  };
  for (const OrderCase& c : cases) {
    RenderScene scene;
    scene.Add("A", Square(4), kRed, {0, 0}, c.layerA, c.orderA);
    scene.Add("B", Square(4), kBlue, {1, 1}, c.layerB, c.orderB);
    const rt::Bitmap img = scene.Draw();
    EXPECT_TRUE(Near(scene.AtWorld(img, {0.5f, 0.5f}), c.top)) << c.what;
    // Where only one of them lies, that one shows.
    EXPECT_TRUE(Near(scene.AtWorld(img, {-1.5f, -1.5f}), kRed)) << c.what;
    EXPECT_TRUE(Near(scene.AtWorld(img, {2.5f, 2.5f}), kBlue)) << c.what;
  }
}

TEST(SpriteDrawing, TintAlphaBlendsOverWhatLiesBelow) {
  RenderScene scene;
  scene.Add("Below", Square(4), kBlue, {0, 0});
  scene.Add("Above", Square(4), {1, 0, 0, 0.5f}, {0, 0}, "Default", 1);
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {0, 0}), {0.5f, 0, 0.5f, 1}, 4.0f / 255));
}

TEST(SpriteDrawing, InactiveDisabledAndTransparentRenderersDrawNothing) {
  RenderScene scene;
  scene.Add("Off", Square(2), kRed, {-3, 0})->object().SetActive(false);
  scene.Add("Disabled", Square(2), kRed, {0, 0})->SetEnabled(false);
  scene.Add("Clear", Square(2), {1, 0, 0, 0}, {3, 0});
  const rt::Bitmap img = scene.Draw();
  for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(Near(scene.AtWorld(img, {x, 0}), kBlack)) << x;
  EXPECT_EQ(scene.render->stats().sprites, 0);
}

TEST(SpriteDrawing, FlipMirrorsTheSpriteInPlace) {
  // A 4 x 2 bar with a hole in its left half.
  rt::ShapeArt art = FlatRect(4, 2);
  art.holes.push_back({{-1, 0}, 0.6f});
  for (bool flip : {false, true}) {
    RenderScene scene;
    scene.Add("Bar", rt::Sprite::FromShape(art), kRed, {0, 0})->flipX = flip;
    const rt::Bitmap img = scene.Draw();
    EXPECT_TRUE(Near(scene.AtWorld(img, {flip ? 1.0f : -1.0f, 0}), kBlack)) << flip;
    EXPECT_TRUE(Near(scene.AtWorld(img, {flip ? -1.0f : 1.0f, 0}), kRed)) << flip;
  }
}

TEST(SpriteDrawing, FollowsTheObjectsRotationScaleAndParent) {
  RenderScene scene;
  rt::Object* parent = scene.runtime->CreateObject("Parent");
  parent->SetLocalPosition({1, 0, 0});
  parent->SetLocalRotation(90);  // counter-clockwise: the bar stands upright
  rt::SpriteRenderer* bar = scene.Add("Bar", rt::Sprite::FromShape(FlatRect(3, 0.5f)), kGreen, {0, 0}, "Default", 0, parent);
  bar->object().SetLocalScale({2, 1, 1});  // 6 units long
  // The pivot offset turns with it: a pivot at the bar's left end points down after the turn.
  rt::Sprite pivoted = rt::Sprite::FromShape(FlatRect(2, 0.5f));
  pivoted.pivot = {0, 0.5f};
  scene.Add("Arm", pivoted, kRed, {0, 0}, "Default", 1, parent)->object().SetLocalPosition({0, -3, 0});
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(scene.AtWorld(img, {1, 2.5f}), kGreen));
  EXPECT_TRUE(Near(scene.AtWorld(img, {1, -2.5f}), kGreen));
  EXPECT_TRUE(Near(scene.AtWorld(img, {2.5f, 0}), kBlack));
  // The arm starts at parent + rotate((0, -3)) = (4, 0) and reaches 2 units "up" in the turned frame.
  EXPECT_TRUE(Near(scene.AtWorld(img, {4, 1.5f}), kRed));
  EXPECT_TRUE(Near(scene.AtWorld(img, {4, -0.5f}), kBlack));
}

// Resting bodies keep angles like 1e-6 degrees: below a hundredth of a
// degree a sprite is drawn upright, pixel for pixel; a real tilt still turns it.
TEST(SpriteDrawing, NearUprightSpritesAreDrawnUpright) {
  auto picture = [](float degrees) {
    RenderScene scene;
    rt::SpriteRenderer* bar = scene.Add("Bar", rt::Sprite::FromFile("art/coin.svg", {3, 3}), {1, 1, 1, 1}, {0.13f, 0.07f});
    bar->object().SetLocalRotation(degrees);
    return scene.Draw().rgba;
  };
  const std::vector<uint8_t> upright = picture(0);
  EXPECT_EQ(picture(2.6e-6f), upright);
  EXPECT_EQ(picture(-0.009f), upright);
  EXPECT_EQ(picture(360.004f), upright);
  EXPECT_NE(picture(0.5f), upright);
}

TEST(SpriteDrawing, CameraMovesTheView) {
  RenderScene scene;
  scene.Add("Dot", Square(1), kYellow, {3, 3});
  scene.render->camera().centre = {3, 3};
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(img.At(100, 100), kYellow));
}

}  // namespace
