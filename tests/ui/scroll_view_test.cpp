// Scroll view positions: dragging, the vertical switch, ends (clamped and
// elastic), inertia, positions set by code, the wheel and normalized positions.
#include "platform/ui/scroll_view.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// A 600 x 1000 view in the middle of a 1080 x 1920 screen (canvas scale 1)
// over 3000 units of content hanging from the view's top: the content's
// anchored y runs from 0 (top in view) to 2000 (bottom in view).
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    rt::Object* canvas = MakeCanvas("Canvas");
    rt::Image* view = MakeImage("View", canvas, {0, 0}, {600, 1000});
    list = view->object().AddComponent<rt::ScrollView>();
    content = MakeRect("Content", &view->object(), {}, {});
    content->Place({0.5f, 1}, {0, 0}, {600, 3000}, {0.5f, 1});
    list->content = content;
    driver.Frame();
  }
  float y() const { return content->anchoredPosition().y; }
  // Presses at `from`, then moves by `step` pixels per frame, `frames` times (no release).
  void Drag(rt::Vec2 from, rt::Vec2 step, int frames) {
    ui->PointerDown(from);
    rt::Vec2 at = from;
    for (int i = 0; i < frames; ++i) {
      at = at + step;
      ui->PointerMove(at);
      driver.Frame();
    }
    last = at;
  }
  void Release() { ui->PointerUp(last); }

  rt::ScrollView* list = nullptr;
  rt::RectTransform* content = nullptr;
  rt::Vec2 last;
};

TEST_F(ScrollTest, ContentFollowsTheDragOnlyWhileVerticalScrollingIsOn) {
  list->inertia = false;
  list->vertical = false;  // the level map starts with scrolling off
  Drag({540, 1200}, {0, -50}, 6);
  Release();
  EXPECT_EQ(y(), 0);

  list->vertical = true;  // switched on by code once the pointer has landed
  Drag({540, 1200}, {0, -50}, 6);  // 300 pixels up
  EXPECT_NEAR(y(), 300, 1e-3f);
  ui->PointerMove(last + rt::Vec2{80, 0});  // sideways does nothing to a vertical list
  EXPECT_NEAR(y(), 300, 1e-3f);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-4f);
  Release();
  driver.RunFor(1);
  EXPECT_NEAR(y(), 300, 1e-3f);
}

TEST_F(ScrollTest, ClampedContentStopsAtBothEnds) {
  list->movementType = rt::ScrollView::Movement::Clamped;
  EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-5f);  // the top end is in view
  Drag({540, 1000}, {0, 100}, 4);  // pulling the top end down
  EXPECT_EQ(y(), 0);
  Release();
  Drag({540, 1400}, {0, -200}, 6);  // 1200 up
  EXPECT_NEAR(y(), 1200, 1e-3f);
  Release();
  Drag({540, 1400}, {0, -200}, 6);  // and further than the end
  EXPECT_NEAR(y(), 2000, 1e-3f);
  Release();
  driver.RunFor(2);
  EXPECT_NEAR(y(), 2000, 1e-3f);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-5f);
}

TEST_F(ScrollTest, ElasticContentStretchesPastTheEndAndSpringsBack) {
  Drag({540, 900}, {0, 100}, 3);  // 300 pixels past the top
  EXPECT_LT(y(), -50);
  EXPECT_GT(y(), -300);  // the further past, the less it follows
  Release();
  driver.RunFor(0.15f);
  EXPECT_GT(y(), -50);
  driver.RunFor(1);
  EXPECT_NEAR(y(), 0, 0.5f);
  EXPECT_EQ(list->velocity().y, 0);
}

TEST_F(ScrollTest, ReleasedContentCoastsAndSlowsDown) {
  Drag({540, 1400}, {0, -30}, 8);
  const float released = y();
  EXPECT_NEAR(released, 240, 1e-3f);
  Release();
  EXPECT_GT(list->velocity().y, 1000);  // 30 units a frame
  driver.Frames(10);
  const float after10 = y();
  EXPECT_GT(after10, released + 100);
  const float speed = list->velocity().y;
  driver.Frames(10);
  EXPECT_LT(list->velocity().y, speed);
  driver.RunFor(5);
  EXPECT_EQ(list->velocity().y, 0);
  EXPECT_GT(y(), after10);
  EXPECT_LE(y(), 2000 + 0.5f);
}

TEST_F(ScrollTest, APositionSetPastTheEndSpringsBackOnceScrollingIsOn) {
  list->vertical = false;
  content->SetAnchoredPosition({0, 2600});  // as the level map scrolls to its newest level
  driver.RunFor(1);
  EXPECT_NEAR(y(), 2600, 1e-3f);
  list->vertical = true;
  driver.RunFor(1);
  EXPECT_NEAR(y(), 2000, 0.5f);
}

TEST_F(ScrollTest, WheelAndNormalizedPositions) {
  list->movementType = rt::ScrollView::Movement::Clamped;
  ui->Scroll({540, 960}, {0, -1});  // one step down the list
  EXPECT_NEAR(y(), 120, 1e-3f);
  ui->Scroll({540, 960}, {0, 3});  // back up, stopping at the top
  EXPECT_NEAR(y(), 0, 1e-3f);
  ui->Scroll({100, 100}, {0, -1});  // outside the view: not this list
  EXPECT_NEAR(y(), 0, 1e-3f);

  std::vector<float> seen;
  list->onValueChanged.Add(nullptr, "log", [&](rt::Vec2 n) { seen.push_back(n.y); });
  list->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(y(), 2000, 1e-3f);
  list->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(y(), 1500, 1e-3f);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen.back(), 0.25f, 1e-5f);

  // Content shorter than the view stays at its top and has nowhere to go.
  content->SetSizeDelta({600, 400});
  content->SetAnchoredPosition({0, 0});
  Drag({540, 1200}, {0, -100}, 3);
  Release();
  EXPECT_NEAR(y(), 0, 1e-3f);
}

}  // namespace
