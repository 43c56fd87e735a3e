// The interface layer's drawing: overlays after the world, clipping, fill
// amounts and text with colour runs.
#include "platform/render/render_context.h"

#include <gtest/gtest.h>

#include "render_scene.h"

namespace {

using namespace rt_test;

// Draws overlays in pixel coordinates over a 200 x 200 scene and reads the result back. A test
// registers a callback under an owner object; the next frame calls it with a RenderContext, and
// the pixels are compared after that. An overlay stays registered until its owner is destroyed or
// RemoveOverlays is called, so it runs again in later frames and whatever it captured by reference
// must still be alive then. Text is also measured directly on the context, without a frame.
class Overlay : public ::testing::Test {
 protected:
  // Runs `draw` as an overlay owned by a fresh object for one frame.
  rt::Bitmap DrawOverlay(std::function<void(rt::RenderContext&)> draw) {
    rt::Object* owner = scene.runtime->CreateObject("Canvas");
    scene.render->AddOverlay(owner, std::move(draw));
    return scene.Draw();
  }
  // Plain white, so the tint passed when drawing shows unchanged. Callers hold the reference until
  // the frame is drawn, since the overlay passes on only the raw pointer.
  rt::TextureRef White() { return scene.render->context().ShapeTexture(FlatRect(1, 1), 100, 100); }
  RenderScene scene;
};

TEST_F(Overlay, DrawsOverTheWorldUntilItsOwnerGoes) {
  // On the last sorting layer with a high order, to show that no world sprite gets above an
  // overlay.
  scene.Add("World", Square(10), kBlue, {0, 0}, "Screws", 1000);
  rt::Object* owner = scene.runtime->CreateObject("Canvas");
  int calls = 0;
  scene.render->AddOverlay(owner, [&](rt::RenderContext& ctx) {
    ++calls;
    // Covers the left half of the target, so the world sprite must still show at x = 150.
    ctx.FillRect({0, 0, 100, 200}, kRed);
  });
  rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(img.At(50, 100), kRed));
  EXPECT_TRUE(Near(img.At(150, 100), kBlue));
  owner->Destroy();
  img = scene.Draw();  // destroyed at the end of this frame; gone in the next
  img = scene.Draw();
  EXPECT_TRUE(Near(img.At(50, 100), kBlue));
  // The first two frames called it, the second because the owner was only destroyed at its end;
  // the third did not.
  EXPECT_EQ(calls, 2);
}

TEST_F(Overlay, RunInOrderThenInTheOrderAdded) {
  rt::Object* owner = scene.runtime->CreateObject("Canvas");
  std::string seen;
  // Added as b, a, c with orders 1, 0, 1: a comes first by its lower order, and b stays ahead of c
  // because it was added earlier.
  scene.render->AddOverlay(owner, [&](rt::RenderContext&) { seen += "b"; }, 1);
  scene.render->AddOverlay(owner, [&](rt::RenderContext&) { seen += "a"; }, 0);
  scene.render->AddOverlay(owner, [&](rt::RenderContext&) { seen += "c"; }, 1);
  scene.Draw();
  EXPECT_EQ(seen, "abc");
  // One call drops all three overlays of this owner, so the next frame adds no letters.
  scene.render->RemoveOverlays(owner);
  scene.Draw();
  EXPECT_EQ(seen, "abc");
}

TEST_F(Overlay, ClipsNestAndEndWithTheOverlay) {
  rt::Object* owner = scene.runtime->CreateObject("Canvas");
  scene.render->AddOverlay(owner, [](rt::RenderContext& ctx) {
    ctx.PushClip({0, 0, 100, 200});
    ctx.PushClip({50, 0, 100, 100});  // intersected: 50..100 x 0..100
    ctx.FillRect({0, 0, 200, 200}, kRed);
    ctx.PopClip();
    ctx.FillRect({0, 150, 200, 50}, kGreen);  // under the outer clip only
    // left pushed on purpose: the next overlay starts unclipped
  });
  // This rectangle lies wholly outside the clip left by the first overlay, so it would vanish if
  // clips carried over.
  scene.render->AddOverlay(owner, [](rt::RenderContext& ctx) { ctx.FillRect({150, 0, 50, 50}, kBlue); });
  const rt::Bitmap img = scene.Draw();
  EXPECT_TRUE(Near(img.At(75, 50), kRed));
  EXPECT_TRUE(Near(img.At(25, 50), kBlack));
  // Inside the outer clip but below the inner one, which ends at y = 100, and above the green
  // fill, which starts at y = 150.
  EXPECT_TRUE(Near(img.At(75, 120), kBlack));
  EXPECT_TRUE(Near(img.At(50, 175), kGreen));
  EXPECT_TRUE(Near(img.At(150, 175), kBlack));
  EXPECT_TRUE(Near(img.At(175, 25), kBlue));
}

// One fill setting with points that must be painted and points that must stay black. The box spans
// 50..150 on both axes.
struct FillCase {
  const char* what;
  rt::FillMethod method;
  rt::FillOrigin origin;
  float amount;
  bool clockwise;
  std::vector<rt::Vec2> filled, empty;  // pixels in a 100 x 100 box at (50, 50)
};

TEST_F(Overlay, FillAmounts) {
  using M = rt::FillMethod;
  using O = rt::FillOrigin;
  // A quarter from the right fills x = 125..150, so 140 is painted and 120 is not. Three tenths
  // from the bottom fill y = 120..150. Three quarters clockwise from the bottom pass left, top and
  // right, leaving the lower right quarter with (130, 130) empty.
  const FillCase cases[] = {
      {"horizontal from the left", M::Horizontal, O::Left, 0.5f, true, {{60, 100}, {95, 60}}, {{105, 100}, {140, 140}}},
      {"horizontal from the right", M::Horizontal, O::Right, 0.25f, true, {{140, 100}}, {{120, 100}, {60, 100}}},
      {"vertical from the bottom", M::Vertical, O::Bottom, 0.3f, true, {{100, 140}}, {{100, 110}, {100, 60}}},
      {"vertical from the top", M::Vertical, O::Top, 0.5f, true, {{100, 60}}, {{100, 140}}},
      {"radial quarter from the top, clockwise", M::Radial, O::Top, 0.25f, true, {{125, 75}, {140, 55}},
       {{75, 75}, {125, 125}, {75, 125}}},
      {"radial half from the bottom, counter-clockwise", M::Radial, O::Bottom, 0.5f, false, {{140, 100}, {130, 60}},
       {{60, 100}, {70, 140}}},
      {"radial three quarters from the bottom", M::Radial, O::Bottom, 0.75f, true, {{60, 130}, {60, 60}, {130, 60}},
       {{130, 130}}},
      {"radial, nothing", M::Radial, O::Top, 0, true, {}, {{100, 60}, {140, 140}}},
      {"radial, all", M::Radial, O::Top, 1, true, {{55, 55}, {145, 145}, {100, 145}}, {}},
  };
  for (const FillCase& c : cases) {
    // A new scene for each case, because a shared one would still draw the overlays of the earlier
    // cases.
    RenderScene s;
    rt::Object* owner = s.runtime->CreateObject("Canvas");
    rt::TextureRef white = s.render->context().ShapeTexture(FlatRect(1, 1), 100, 100);
    s.render->AddOverlay(owner, [&](rt::RenderContext& ctx) {
      ctx.DrawTextureFilled(white.get(), {50, 50, 100, 100}, kGreen, c.method, c.origin, c.amount, c.clockwise);
    });
    const rt::Bitmap img = s.Draw();
    for (rt::Vec2 p : c.filled)
      EXPECT_TRUE(Near(img.At(static_cast<int>(p.x), static_cast<int>(p.y)), kGreen)) << c.what << " at " << p.x << "," << p.y;
    for (rt::Vec2 p : c.empty)
      EXPECT_TRUE(Near(img.At(static_cast<int>(p.x), static_cast<int>(p.y)), kBlack)) << c.what << " at " << p.x << "," << p.y;
  }
}

TEST_F(Overlay, TextureTintRotationAndSlicing) {
  rt::TextureRef white = White();
  const rt::Bitmap img = DrawOverlay([&](rt::RenderContext& ctx) {
    // The 80 x 20 bar is centred on (50, 100). After the turn it covers x = 40..60 and y =
    // 60..140, so (50, 65) is red and its former end at (20, 100) is black.
    ctx.DrawTexture(white.get(), {}, {10, 90, 80, 20}, kRed, 90);  // stands upright about its centre
    // The target is 40 px high, just the sum of a 20 px top and bottom border, so the point
    // checked at (150, 30) lies where the two meet.
    ctx.DrawTextureSliced(white.get(), {20, 20, 20, 20}, {110, 10, 80, 40}, {0, 0, 1, 0.5f});
  });
  EXPECT_TRUE(Near(img.At(50, 65), kRed));
  EXPECT_TRUE(Near(img.At(20, 100), kBlack));
  // Half-transparent blue over opaque black gives half blue with full alpha; the wider tolerance
  // leaves room for rounding in the blend.
  EXPECT_TRUE(Near(img.At(150, 30), {0, 0, 0.5f, 1}, 4.0f / 255));
}

TEST_F(Overlay, TextShowsItsColourRuns) {
  rt::TextStyle style;
  style.sizePx = 60;
  style.color = {1, 1, 1, 1};
  style.align = rt::TextAlign::MiddleCenter;
  // Four equal letters, centred in 200 px, so the colour changes at x = 100. If the tags took up
  // any width, the letters would shift and be counted as misplaced.
  const std::string text = "HH<color=#ff0000>HH</color>";
  const rt::Vec2 size = scene.render->context().MeasureText(text, style);
  ASSERT_GT(size.x, 60);
  ASSERT_GT(size.y, 30);
  const rt::Bitmap img = DrawOverlay([&](rt::RenderContext& ctx) { ctx.DrawText(text, {0, 0, 200, 200}, style); });
  int white = 0, red = 0, misplaced = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const rt::Color c = img.At(x, y);
      // The thresholds take only nearly pure colours, so the blended pixels at glyph edges count
      // as neither.
      const bool isWhite = c.r > 0.8f && c.g > 0.8f && c.b > 0.8f, isRed = c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
      if (isWhite) ++white;
      if (isRed) ++red;
      if ((isWhite && x > 100) || (isRed && x < 100)) ++misplaced;
    }
  EXPECT_GT(white, 200);
  EXPECT_GT(red, 200);
  EXPECT_EQ(misplaced, 0);
}

TEST_F(Overlay, WrappedTextIsNarrowerAndTaller) {
  rt::TextStyle style;
  style.sizePx = 30;
  style.wrap = true;
  rt::RenderContext& ctx = scene.render->context();
  // With no width given, the text is measured as a single line even though wrapping is on.
  const rt::Vec2 one = ctx.MeasureText("plates and screws", style);
  const rt::Vec2 wrapped = ctx.MeasureText("plates and screws", style, one.x * 0.6f);
  EXPECT_LE(wrapped.x, one.x * 0.6f);
  // At 60 percent of its width the text needs at least two lines; 1.9 rather than 2 allows for
  // line spacing.
  EXPECT_GE(wrapped.y, one.y * 1.9f);
  style.wrap = false;
  // With wrapping off the width limit must have no effect, so the size is exactly the same.
  EXPECT_EQ(ctx.MeasureText("plates and screws", style, one.x * 0.6f), one);
}

}  // namespace
