// Canvas scaling, anchors and safe areas against a few screen sizes.
#include <cmath>

#include "platform/ui/safe_area.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

TEST(CanvasScaler, BlendsWidthAndHeightMatchingInLogSpace) {
  struct Case {
    rt::Vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1080, 1920}, 0, 1},          {{1080, 1920}, 1, 1},
      {{540, 960}, 0.5f, 0.5f},      // the same shape: every match agrees
      {{1080, 2400}, 0, 1},          {{1080, 2400}, 1, 1.25f},
      {{1080, 2400}, 0.5f, std::sqrt(1.25f)},
      {{2160, 1920}, 0.5f, std::sqrt(2.0f)},  // a plain average would give 1.5
      {{1440, 1920}, 0.25f, std::exp2(0.75f * std::log2(1440.0f / 1080))},
      {{1080, 1920}, 7, 1},          {{720, 1920}, -1, 720.0f / 1080},  // match is clamped to 0..1
  };
  for (const Case& c : cases)
    EXPECT_NEAR(rt::CanvasScaler::ScaleFor(c.screen, {1080, 1920}, c.match), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

class LayoutTest : public UiTest {
 protected:
  void Build(float match) {
    canvas = MakeCanvas("Canvas", 0, match);
    topBar = MakeRect("TopBar", canvas, {}, {});
    topBar->SetAnchors({0, 1}, {1, 1});
    topBar->SetPivot({0.5f, 1});
    topBar->SetSizeDelta({0, 200});
    topBar->SetAnchoredPosition({0, 0});
    corner = MakeRect("Corner", canvas, {}, {});
    corner->Place({1, 0}, {-40, 40}, {200, 100}, {1, 0});
    panel = MakeRect("Panel", canvas, {}, {});
    panel->Stretch(100, 100, 100, 100);
  }
  rt::Object* canvas = nullptr;
  rt::RectTransform *topBar = nullptr, *corner = nullptr, *panel = nullptr;
};

TEST_F(LayoutTest, ElementsFollowTheirAnchorsOnEveryScreen) {
  struct Case {
    rt::Vec2 screen;
    float match;
    rt::Rect topBar, corner, panel;  // output pixels
  };
  const Case cases[] = {
      {{1080, 1920}, 0, {0, 0, 1080, 200}, {840, 1780, 200, 100}, {100, 100, 880, 1720}},
      {{540, 960}, 0, {0, 0, 540, 100}, {420, 890, 100, 50}, {50, 50, 440, 860}},
      // A taller phone matched on width: same scale, more room in between.
      {{1080, 2400}, 0, {0, 0, 1080, 200}, {840, 2260, 200, 100}, {100, 100, 880, 2200}},
      // Matched on height the same phone scales by 1.25.
      {{1080, 2400}, 1, {0, 0, 1080, 250}, {780, 2225, 250, 125}, {125, 125, 830, 2150}},
  };
  Build(0);
  for (const Case& c : cases) {
    device().SetScreenSize(c.screen);
    canvas->GetComponent<rt::CanvasScaler>()->matchWidthOrHeight = c.match;
    driver.Frame();  // the window changed size: the next frame lays out again
    const std::string at = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
    EXPECT_TRUE(NearRect(topBar->pixelBounds(), c.topBar)) << at;
    EXPECT_TRUE(NearRect(corner->pixelBounds(), c.corner)) << at;
    EXPECT_TRUE(NearRect(panel->pixelBounds(), c.panel)) << at;
  }
}

TEST_F(LayoutTest, AnchoredPositionSurvivesResizesAndFollowsMoves) {
  Build(0);
  rt::RectTransform* tag = MakeRect("Tag", &panel->object(), {}, {});
  tag->Place({0, 1}, {50, -50}, {100, 100}, {0, 1});  // 50 in from the panel's top-left corner
  driver.Frame();
  EXPECT_TRUE(NearRect(tag->pixelBounds(), {150, 150, 100, 100}));

  panel->Stretch(300, 100, 100, 400);  // the parent changes: the tag keeps its place in it
  EXPECT_TRUE(NearVec(tag->anchoredPosition(), {50, -50}));
  EXPECT_TRUE(NearRect(tag->pixelBounds(), {350, 450, 100, 100}));

  // Moving the object is moving the element.
  tag->object().SetLocalPosition(tag->object().localPosition() + rt::Vec3{20, -10, 0});
  EXPECT_TRUE(NearVec(tag->anchoredPosition(), {70, -60}));
  driver.Frame();
  EXPECT_TRUE(NearRect(tag->pixelBounds(), {370, 460, 100, 100}));

  // New anchors keep the anchored position, now measured from them.
  tag->SetAnchors({1, 1}, {1, 1});
  EXPECT_TRUE(NearVec(tag->anchoredPosition(), {70, -60}));
  EXPECT_TRUE(NearRect(tag->pixelBounds(), {980 + 70, 460, 100, 100}));
}

TEST_F(LayoutTest, WorldPositionsLineUpWithTheCamera) {
  Build(0);
  rt::RectTransform* dot = MakeRect("Dot", canvas, {100, 200}, {10, 10});
  driver.Frame();
  // Without a camera, world units are pixels, y up from the bottom.
  EXPECT_TRUE(NearVec(dot->object().position().xy(), {640, 1160}));

  // A camera of 100 pixels per unit looking at the screen's centre.
  ui->SetPixelToWorld([](rt::Vec2 p) { return rt::Vec2{(p.x - 540) / 100, (960 - p.y) / 100}; });
  driver.Frame();
  EXPECT_TRUE(NearVec(dot->object().position().xy(), {1, 2}, 1e-4f));
  EXPECT_TRUE(NearVec(ui->WorldToPixel(dot->object().position().xy()), Centre(dot->object()), 1e-2f));
  // A world offset of 1.2 units above an element is 120 pixels above it on screen.
  EXPECT_TRUE(NearVec(ui->WorldToPixel(dot->object().position().xy() + rt::Vec2{0, 1.2f}), {640, 640}, 1e-2f));

  // Overlay canvases stay in pixels whatever the camera.
  canvas->GetComponent<rt::Canvas>()->mode = rt::CanvasMode::Overlay;
  driver.Frame();
  EXPECT_TRUE(NearVec(dot->object().position().xy(), {640, 1160}));
}

TEST_F(LayoutTest, SafeAreaAnchorsKeepContentClearOfTheNotch) {
  struct Case {
    rt::Vec2 screen;
    float top, bottom;
    rt::Vec2 min, max;
    rt::Rect safe;  // pixels from the lower-left corner
  };
  const Case cases[] = {
      {{1080, 1920}, 0, 0, {0, 0}, {1, 1}, {0, 0, 1080, 1920}},  // no notch: the whole screen
      {{1080, 1920}, 0.05f, 0, {0, 0}, {1, 0.95f}, {0, 0, 1080, 1824}},
      {{1080, 2400}, 0.04f, 0.02f, {0, 0.02f}, {1, 0.96f}, {0, 48, 1080, 2256}},
  };
  Build(0);
  rt::RectTransform* safe = MakeRect("Safe", canvas, {}, {});
  safe->Stretch();
  safe->object().AddComponent<rt::SafeArea>();
  rt::RectTransform* title = MakeRect("Title", &safe->object(), {}, {});
  title->Place({0.5f, 1}, {0, 0}, {400, 100}, {0.5f, 1});
  for (const Case& c : cases) {
    device().SetScreenSize(c.screen);
    runtime.settings().Set("device.safeArea.top", c.top);
    runtime.settings().Set("device.safeArea.bottom", c.bottom);
    driver.Frame();
    EXPECT_TRUE(NearRect(device().safeArea(), c.safe));
    rt::Vec2 min, max;
    rt::SafeArea::Anchors(device().safeArea(), c.screen, min, max);
    EXPECT_TRUE(NearVec(min, c.min, 1e-5f));
    EXPECT_TRUE(NearVec(max, c.max, 1e-5f));
    EXPECT_TRUE(NearVec(safe->anchorMin(), c.min, 1e-5f));
    EXPECT_TRUE(NearVec(safe->anchorMax(), c.max, 1e-5f));
    // The title hangs from the top of the safe area, below the notch.
    EXPECT_NEAR(title->pixelBounds().y, c.top * c.screen.y, 0.05f);
  }
}

}  // namespace
