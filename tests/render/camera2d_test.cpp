/*
 * Pins down how the 2D camera turns world units into pixels and back, and how its view adapts to
 * the shape of the output.
 */
#include "platform/render/camera2d.h"

#include <gtest/gtest.h>

namespace {

TEST(Camera2D, MapsWorldToPixelsWithYUp) {
  rt::Camera2D cam;
  cam.height = 19.2f;
  cam.SetOutput({1080, 1920});
  // 1920 pixels over 19.2 units; (1, 2) then lands at 540 + 100 and 960 - 200.
  EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 100);
  EXPECT_EQ(cam.WorldToPixel({0, 0}), (rt::Vec2{540, 960}));
  EXPECT_EQ(cam.WorldToPixel({1, 2}), (rt::Vec2{640, 760}));  // up is smaller y on screen
  cam.centre = {1, 2};
  EXPECT_EQ(cam.WorldToPixel({1, 2}), (rt::Vec2{540, 960}));
  const rt::Vec2 back = cam.PixelToWorld(cam.WorldToPixel({-3.25f, 4.5f}));
  EXPECT_NEAR(back.x, -3.25f, 1e-4f);
  EXPECT_NEAR(back.y, 4.5f, 1e-4f);
}

// Height rules until the width would drop below the minimum. At 1080x2340 it would be 19.2 * 1080
// / 2340, about 8.9, so the width is held at 10.8 and the height grows to 23.4.
TEST(Camera2D, MinimumWidthWidensTheViewOnNarrowScreens) {
  struct Case {
    rt::Vec2 output;
    float viewWidth, viewHeight;
  };
  const Case cases[] = {
      {{1080, 1920}, 10.8f, 19.2f},   // reference: height rules
      {{1080, 1440}, 14.4f, 19.2f},   // wider screen: more to the sides
      {{1080, 2340}, 10.8f, 23.4f},   // a tall phone: the board keeps its 10.8 units
      {{540, 960}, 10.8f, 19.2f},
  };
  for (const Case& c : cases) {
    rt::Camera2D cam;
    cam.height = 19.2f;
    cam.minWidth = 10.8f;
    cam.SetOutput(c.output);
    EXPECT_NEAR(cam.viewWidth(), c.viewWidth, 1e-3f) << c.output.x << "x" << c.output.y;
    EXPECT_NEAR(cam.viewHeight(), c.viewHeight, 1e-3f) << c.output.x << "x" << c.output.y;
  }
}

}  // namespace
