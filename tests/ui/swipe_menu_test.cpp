// The swipe menu: pages from 1, jumps, animated moves, swipes and flicks,
// and when its page-change-started event is raised.
#include "platform/ui/rect_mask.h"
#include "platform/ui/swipe_menu.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// Three pages in a full-width view of a 1080 x 1920 screen (canvas scale 1).
class SwipeTest : public UiTest {
 protected:
  void SetUp() override {
    rt::Object* canvas = MakeCanvas("Canvas");
    rt::Image* view = MakeImage("Skins", canvas, {0, 0}, {1080, 800});
    view->object().AddComponent<rt::RectMask>();
    rt::RectTransform* content = MakeRect("Pages", &view->object(), {}, {});
    for (int i = 1; i <= 3; ++i) {
      rt::Image* page = MakeImage("Page" + std::to_string(i), &content->object(), {}, {});
      page->raycastTarget = false;
      buttons.push_back(MakeButton("Spin" + std::to_string(i), &page->object(), {0, 0}, {300, 150}, &clicks[i - 1]));
    }
    menu = view->object().AddComponent<rt::SwipeMenu>([&](rt::SwipeMenu& m) { m.content = content; });
    menu->onPageChangeStarted.Add(nullptr, "log", [this](int page) { started.push_back(page); });
    menu->onPageChangeEnded.Add(nullptr, "log", [this](int page) { ended.push_back(page); });
    driver.Frame();
  }
  float contentX() const { return menu->content->anchoredPosition().x; }
  // Presses at `from`, drags `dx` pixels in `frames` steps (a frame each) and holds for `hold` frames.
  void Press(float dx, int frames, int hold, rt::Vec2 from = {540, 1100}) {
    at = from;
    ui->PointerDown(at);
    for (int i = 0; i < frames; ++i) {
      at.x += dx / frames;
      ui->PointerMove(at);
      driver.Frame();
    }
    driver.Frames(hold);
  }
  void Lift() { ui->PointerUp(at); }

  rt::Vec2 at;
  rt::SwipeMenu* menu = nullptr;
  std::vector<rt::Button*> buttons;
  int clicks[3] = {0, 0, 0};
  std::vector<int> started, ended;
};

TEST_F(SwipeTest, PagesAreNumberedFromOneAndJumpsRaiseNothing) {
  EXPECT_EQ(menu->pageCount(), 3);
  EXPECT_EQ(menu->currentPage(), 1);
  EXPECT_NEAR(contentX(), 0, 1e-3f);
  menu->JumpToPage(3);
  EXPECT_EQ(menu->currentPage(), 3);
  EXPECT_NEAR(contentX(), -2160, 1e-3f);
  // The page in view is the third; its button sits in the middle of the screen.
  EXPECT_EQ(rt::TapAt(runtime, {540, 960}), &buttons[2]->object());
  EXPECT_EQ(clicks[2], 1);
  menu->JumpToPage(7);
  EXPECT_EQ(menu->currentPage(), 3);
  menu->JumpToPage(0);
  EXPECT_EQ(menu->currentPage(), 1);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(ended.empty());
}

TEST_F(SwipeTest, MovingToAPageRaisesTheTargetAsItStarts) {
  menu->MoveToPage(2);
  EXPECT_EQ(started, std::vector<int>{2});  // at once, before any motion
  EXPECT_EQ(menu->currentPage(), 2);
  EXPECT_TRUE(menu->moving());
  driver.RunFor(0.15f);
  EXPECT_LT(contentX(), -100);
  EXPECT_GT(contentX(), -1080);
  driver.RunFor(0.2f);  // "ui.swipeMenu.moveSeconds" is 0.3
  EXPECT_FALSE(menu->moving());
  EXPECT_NEAR(contentX(), -1080, 1e-3f);
  EXPECT_EQ(ended, std::vector<int>{2});

  menu->MoveToPage(2);  // already there: no new page, no event
  driver.RunFor(0.4f);
  EXPECT_EQ(started, std::vector<int>{2});

  // Moves run on real time: they go on while game time stands still.
  runtime.SetTimeScale(0);
  menu->MoveToPage(1);
  driver.RunFor(0.4f);
  EXPECT_NEAR(contentX(), 0, 1e-3f);
  EXPECT_EQ(started, (std::vector<int>{2, 1}));
}

TEST_F(SwipeTest, SwipesTurnThePageWhenLongOrQuickEnough) {
  struct Case {
    const char* what;
    float dx;
    int frames, hold;
    int page;  // where it comes to rest
    std::vector<int> started;
  };
  const Case cases[] = {
      {"a long slow swipe left", -300, 20, 10, 2, {2}},
      {"a short slow swipe left slides back", -100, 20, 10, 2, {}},
      {"a quick flick left", -100, 2, 0, 3, {3}},
      {"a swipe left on the last page", -400, 10, 10, 3, {}},
      {"a long swipe right", 400, 10, 10, 2, {2}},
      {"a flick that stopped before lifting", 100, 2, 10, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    started.clear();
    const float before = contentX();
    Press(c.dx, c.frames, c.hold);
    // While dragged the pages follow the finger (half way past the ends).
    EXPECT_LE(std::abs(contentX() - before - c.dx), std::abs(c.dx) * 0.5f + 1);
    EXPECT_TRUE(started.empty());  // nothing before the release
    Lift();
    EXPECT_EQ(started, c.started);
    driver.RunFor(0.4f);
    EXPECT_EQ(menu->currentPage(), c.page);
    EXPECT_NEAR(contentX(), -(c.page - 1) * 1080.0f, 1e-3f);
  }
}

TEST_F(SwipeTest, ASwipeStartedOnAPageButtonDoesNotClickIt) {
  Press(-300, 20, 10, {540, 960});  // starts on page 1's button
  Lift();
  EXPECT_EQ(clicks[0], 0);
  driver.RunFor(0.4f);
  rt::TapAt(runtime, {540, 960});
  EXPECT_EQ(clicks[1], 1);
}

}  // namespace
