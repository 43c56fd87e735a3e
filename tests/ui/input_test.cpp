// Which element takes the pointer: topmost first, inactive elements out of
// the way, non-interactable buttons still in the way, world tap targets
// under the interface; presses against drags; the back key.
#include <memory>
#include <string>

#include "platform/render/input_events.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

class HitTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas");
    // A and B overlap in the middle; B comes later, so it is drawn over A.
    a = MakeButton("A", canvas, {-100, 0}, {300, 300}, &clicksA);
    b = MakeButton("B", canvas, {100, 0}, {300, 300}, &clicksB);
    driver.Frame();
  }
  const rt::Vec2 onlyA{540 - 200, 960};
  const rt::Vec2 overlap{540, 960};
  const rt::Vec2 onlyB{540 + 200, 960};
  rt::Object* canvas = nullptr;
  rt::Button *a = nullptr, *b = nullptr;
  int clicksA = 0, clicksB = 0;
};

TEST_F(HitTest, TheTopmostElementTakesTheTap) {
  EXPECT_EQ(rt::TapAt(runtime, overlap), &b->object());
  EXPECT_EQ(rt::TapAt(runtime, onlyA), &a->object());
  EXPECT_EQ(rt::TapAt(runtime, {20, 20}), nullptr);  // empty space takes nothing
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);

  // A canvas of higher sort order is on top even when created first; a
  // lower one below, even when created later.
  rt::Object* popup = MakeCanvas("Popup", 5);
  int popupClicks = 0;
  MakeButton("Ok", popup, {0, 0}, {100, 100}, &popupClicks);
  rt::Object* back = MakeCanvas("Backdrop", -1);
  MakeImage("Cover", back, {0, 0}, {1080, 1920});
  EXPECT_EQ(rt::TapAt(runtime, overlap)->name(), "Ok");
  EXPECT_EQ(rt::TapAt(runtime, onlyA), &a->object());
  EXPECT_EQ(popupClicks, 1);
  EXPECT_EQ(clicksA, 2);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(HitTest, InactiveElementsAreOutOfTheWayNonInteractableButtonsAreNot) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* taker;  // what HitTest finds at the overlap
    int clicksA, clicksB;
  };
  rt::Image* cover = nullptr;
  const Case cases[] = {
      {"B inactive: the tap reaches A", [&] { b->object().SetActive(false); }, "A", 1, 0},
      {"B's button disabled: its image still covers A", [&] { b->SetEnabled(false); }, "B", 0, 0},
      {"B not interactable: it swallows the tap and does nothing", [&] { b->interactable = false; }, "B", 0, 0},
      {"A cover over B takes the tap", [&] { cover = MakeImage("Cover", canvas, {100, 0}, {300, 300}); },
       "Cover", 0, 0},
      {"A cover that is no raycast target lets it through",
       [&] {
         cover = MakeImage("Cover", canvas, {100, 0}, {300, 300});
         cover->raycastTarget = false;
       },
       "B", 0, 1},
      {"A covered non-interactable button: the cover takes it",
       [&] {
         b->interactable = false;
         cover = MakeImage("Cover", canvas, {100, 0}, {300, 300});
       },
       "Cover", 0, 0},
      {"A label on B hands the tap to B",
       [&] { MakeRect("Label", &b->object(), {0, 0}, {200, 80})->object().AddComponent<rt::Text>(); },
       "Label", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->object().SetActive(true);
    b->SetEnabled(true);
    b->interactable = true;
    if (rt::Object* l = b->object().Find("Label")) l->SetActive(false);
    clicksA = clicksB = 0;
    c.arrange();
    driver.Frame();
    rt::Object* hit = ui->HitTest(overlap);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.taker);
    rt::TapAt(runtime, overlap);
    EXPECT_EQ(clicksA, c.clicksA);
    EXPECT_EQ(clicksB, c.clicksB);
    if (cover) {
      cover->object().SetActive(false);
      cover->object().Destroy();
      cover = nullptr;
    }
    driver.Frame();
  }
}

TEST_F(HitTest, AMaskedViewportHidesWhatLiesOutsideIt) {
  rt::Image* view = MakeImage("View", canvas, {0, -500}, {400, 200});
  view->object().AddComponent<rt::RectMask>();
  int inside = 0, outside = 0;
  MakeButton("Inside", &view->object(), {0, 0}, {100, 100}, &inside);
  MakeButton("Outside", &view->object(), {0, 200}, {100, 100}, &outside);  // scrolled out above the view
  driver.Frame();
  rt::TapAt(runtime, {540, 960 + 500});
  rt::TapAt(runtime, {540, 960 + 300});
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0);
}

class WorldTaps : public UiTest {
 protected:
  void SetUp() override {
    // 100 pixels per world unit, centred on the screen.
    ui->SetPixelToWorld([](rt::Vec2 p) { return rt::Vec2{(p.x - 540) / 100, (960 - p.y) / 100}; });
  }
  rt::Button* Hole(const std::string& name, rt::Vec2 at, float radius, int* clicks) {
    rt::Object* o = runtime.CreateObject(name);
    o->SetLocalPosition({at.x, at.y, 0});
    rt::Button* b = o->AddComponent<rt::Button>([&](rt::Button& b) { b.worldRadius = radius; });
    b->onClick.Add(nullptr, "count", [clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(WorldTaps, AHolesButtonCoversMoreThanTheScrewDrawn) {
  int left = 0, right = 0;
  rt::Button* l = Hole("Left", {0, 0}, 0.6f, &left);
  Hole("Right", {1, 0}, 0.6f, &right);
  driver.Frame();
  EXPECT_EQ(rt::TapWorld(runtime, {0.45f, 0.2f}), &l->object());  // outside a 0.4 screw, inside the 0.6 area
  EXPECT_EQ(rt::TapWorld(runtime, {0.55f, 0})->name(), "Right");
  EXPECT_EQ(rt::TapWorld(runtime, {0, 0.7f}), nullptr);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);  // where both areas overlap the nearer centre wins

  // The area turns and scales with the object.
  l->object().SetLocalScale({2, 2, 1});
  EXPECT_EQ(rt::TapWorld(runtime, {-1.1f, 0}), &l->object());
  EXPECT_EQ(left, 2);

  // A non-interactable hole still takes the taps on it.
  l->interactable = false;
  EXPECT_EQ(rt::TapWorld(runtime, {0.45f, 0}), &l->object());
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 1);

  // Interface over the board takes the tap first.
  rt::Object* canvas = MakeCanvas("Canvas");
  int bar = 0;
  MakeButton("Bar", canvas, {100, 0}, {100, 100}, &bar);
  driver.Frame();
  EXPECT_EQ(rt::TapWorld(runtime, {1, 0})->name(), "Bar");
  EXPECT_EQ(bar, 1);
  EXPECT_EQ(right, 1);
}

class PressAndDrag : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas");
    rt::Image* view = MakeImage("List", canvas, {0, 0}, {600, 1000});
    list = view->object().AddComponent<rt::ScrollView>();
    rt::RectTransform* content = MakeRect("Content", &view->object(), {}, {});
    content->Place({0.5f, 1}, {0, 0}, {600, 3000}, {0.5f, 1});
    list->content = content;
    item = MakeButton("Item", &content->object(), {0, 0}, {400, 400}, &clicks);
    item->object().GetComponent<rt::RectTransform>()->Place({0.5f, 1}, {0, -300}, {400, 400});
    driver.Frame();
    at = Centre(item->object());
  }
  rt::Object* canvas = nullptr;
  rt::ScrollView* list = nullptr;
  rt::Button* item = nullptr;
  rt::Vec2 at;
  int clicks = 0;
};

TEST_F(PressAndDrag, ASmallWobbleStillClicksADragDoesNot) {
  ui->PointerDown(at);
  driver.Frame();
  EXPECT_GT(item->pressAmount(), 0);  // held: the press look starts
  ui->PointerMove(at + rt::Vec2{5, 5});  // under the drag threshold (19 px on this screen)
  ui->PointerUp(at + rt::Vec2{5, 5});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list->content->anchoredPosition().y, 0);

  ui->PointerDown(at);
  ui->PointerMove(at + rt::Vec2{0, -150});  // the list takes the finger
  ui->PointerUp(at + rt::Vec2{0, -150});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(list->content->anchoredPosition().y, 0);
}

TEST_F(PressAndDrag, ReleasingOffTheButtonDoesNotClick) {
  list->vertical = false;  // nothing to drag: the press stays with the button
  ui->PointerDown(at);
  ui->PointerMove(at + rt::Vec2{0, 300});  // off the button
  driver.Frames(10);
  EXPECT_FALSE(item->held());
  EXPECT_EQ(item->pressAmount(), 0);
  ui->PointerUp(at + rt::Vec2{0, 300});
  EXPECT_EQ(clicks, 0);

  ui->PointerDown(at);
  ui->PointerMove(at + rt::Vec2{0, 300});
  ui->PointerMove(at);  // and back on
  ui->PointerUp(at);
  EXPECT_EQ(clicks, 1);
}

TEST(InputQueue, PointerEventsAndEscapeArriveThroughTheQueue) {
  rt::Runtime runtime;
  auto* input = runtime.AddSystem(std::make_unique<rt::InputQueue>());
  rt::Device::Of(runtime).SetScreenSize({1080, 1920});
  rt::UiSystem& ui = rt::UiSystem::Install(runtime);
  rt::HeadlessDriver driver(runtime);

  rt::Object* canvas = runtime.CreateObject("Canvas");
  canvas->AddComponent<rt::Canvas>();
  rt::Object* go = runtime.CreateObject("Go", canvas);
  go->AddComponent<rt::RectTransform>([](rt::RectTransform& r) { r.Place({0.5f, 0.5f}, {0, 0}, {200, 200}); });
  go->AddComponent<rt::Image>();
  int clicks = 0;
  go->AddComponent<rt::Button>()->onClick.Add(nullptr, "count", [&] { ++clicks; });

  input->Push(rt::PointerEvent{rt::PointerEvent::Down, {540, 960}, 1});
  input->Push(rt::PointerEvent{rt::PointerEvent::Up, {545, 962}, 1});
  driver.Frame();
  EXPECT_EQ(clicks, 1);

  std::string seen;
  rt::Object* screen = runtime.CreateObject("Screen");
  rt::Object* panel = runtime.CreateObject("Panel");
  ui.AddBackHandler(screen, [&] { seen += "screen "; });
  ui.AddBackHandler(panel, [&] { seen += "panel "; });
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::Escape});
  driver.Frame();
  panel->SetActive(false);  // a closed panel no longer says where back goes
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::Escape});
  driver.Frame();
  panel->SetActive(true);
  panel->Destroy();
  driver.Frame();
  EXPECT_TRUE(ui.Back());
  ui.RemoveBackHandlers(screen);
  EXPECT_FALSE(ui.Back());
  EXPECT_EQ(seen, "panel screen screen ");
}

}  // namespace
