// Buttons (click lists, the press look, copies), the slider, image fill
// amounts and text.
#include "platform/core/tweens.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// A component with a member the click list can call.
class Counter : public rt::ComponentOf<Counter> {
 public:
  int hits = 0;
  void Hit() { ++hits; }
};

// The test framework builds a new fixture object for each test, so SetUp gives every test its own
// canvas and no test works on another's buttons.
class Widgets : public UiTest {
 protected:
  void SetUp() override { canvas = MakeCanvas("Canvas"); }
  rt::Object* canvas = nullptr;
};

TEST_F(Widgets, ClickListsRunScreenAndCodeActionsInOrderWhileInteractable) {
  rt::Button* b = MakeButton("Play", canvas, {0, 0}, {300, 120}, nullptr);
  std::string seen;
  b->onClick.Add(nullptr, "screen data", [&] { seen += "data "; });  // bound when the screen was built
  b->onClick.Add(nullptr, "code", [&] { seen += "code "; });         // added by a component later
  driver.Frame();

  EXPECT_TRUE(rt::Click(*b));
  // The tap goes through the pointer path, the call above straight to the button. Two clicks with
  // two actions give four words, with the screen's action first each time.
  rt::TapOn(runtime, b->object());
  EXPECT_EQ(seen, "data code data code ");

  b->interactable = false;
  EXPECT_FALSE(rt::Click(*b));
  b->interactable = true;
  b->object().SetActive(false);
  EXPECT_FALSE(rt::Click(*b));
  // The text is unchanged since the first check, so neither a disabled button nor an inactive
  // object ran its list.
  EXPECT_EQ(seen, "data code data code ");

  b->object().SetActive(true);
  // An action added as a function is taken off by the same owner and name it was added with. The
  // one added from code stays, so the next click appends a single word.
  EXPECT_TRUE(b->onClick.Remove(nullptr, "screen data"));
  rt::Click(*b);
  EXPECT_EQ(seen, "data code data code code ");
}

TEST_F(Widgets, APressedButtonEasesDownAndBack) {
  rt::Button* b = MakeButton("Play", canvas, {0, 0}, {300, 120}, nullptr);
  driver.Frame();
  const float seconds = 0.08f;  // "ui.button.pressSeconds" default
  ui->PointerDown(Centre(b->object()));
  driver.Frame();
  // One frame must be shorter than the press time for the amount to lie strictly between 0 and 1
  // here.
  EXPECT_GT(b->pressAmount(), 0);
  EXPECT_LT(b->pressAmount(), 1);
  // Together with the frame above this is longer than the press time, so the exact 1 also shows
  // that the amount stops at its end.
  driver.RunFor(seconds);
  EXPECT_EQ(b->pressAmount(), 1);
  // The look is drawn: the element's own rectangle stays where it is.
  const rt::Rect rest = b->object().GetComponent<rt::RectTransform>()->pixelBounds();
  const std::vector<rt::UiSystem::Element> list = ui->DrawList();
  // Points into the list above, so the list has to stay alive as long as this is used.
  const rt::UiSystem::Element* drawn = nullptr;
  for (const auto& e : list)
    if (e.object == &b->object()) drawn = &e;
  ASSERT_NE(drawn, nullptr);
  // The element's local origin is mapped to pixels and compared with the centre of the resting
  // rectangle. Pixel y grows downwards, so a positive difference means lower on the screen.
  const rt::Vec2 centre = drawn->state.localToPixel.Apply({0, 0});
  EXPECT_NEAR(centre.y - (rest.y + rest.h / 2), 6, 1e-3f);  // sunk 6 px (canvas scale 1)
  // The length of the pair (a, c) is the drawn scale whatever the rotation: fully pressed, the
  // button is drawn at 95% of its size.
  EXPECT_NEAR(std::hypot(drawn->state.localToPixel.a, drawn->state.localToPixel.c), 0.95f, 1e-4f);

  ui->PointerUp(Centre(b->object()));
  driver.RunFor(seconds);
  EXPECT_EQ(b->pressAmount(), 0);

  // A click from code presses it briefly too.
  rt::Click(*b);
  driver.RunFor(seconds);
  EXPECT_EQ(b->pressAmount(), 1);
  driver.RunFor(seconds);
  EXPECT_EQ(b->pressAmount(), 0);

  // A button that can't be clicked doesn't go down, and looks dimmed with everything on it.
  b->interactable = false;
  // The icon is a child of the button, so the loop below checks that the dimming reaches children
  // as well as the button's own image.
  MakeImage("Icon", &b->object(), {0, 0}, {50, 50});
  ui->PointerDown(Centre(b->object()));
  driver.RunFor(seconds);
  EXPECT_EQ(b->pressAmount(), 0);
  ui->PointerUp(Centre(b->object()));
  for (const auto& e : ui->DrawList())
    if (e.object->name() == "Icon" || e.object == &b->object()) {
      EXPECT_LT(e.state.tint.a, 1) << e.object->name();
    }
}

// The action is bound to a component on the button itself. Instantiate has to point the copy's
// action at the copy's own Counter, otherwise a click on the copy would count on the original.
TEST_F(Widgets, CopiedButtonsCallTheirCopies) {
  rt::Button* b = MakeButton("Tile", canvas, {0, 0}, {100, 100}, nullptr);
  Counter* counter = b->object().AddComponent<Counter>();
  b->onClick.Add(counter, &Counter::Hit);
  rt::Object* copy = runtime.Instantiate(b->object(), canvas);
  rt::Button* copied = copy->GetComponent<rt::Button>();
  Counter* copiedCounter = copy->GetComponent<Counter>();

  rt::Click(*copied);
  EXPECT_EQ(copiedCounter->hits, 1);
  EXPECT_EQ(counter->hits, 0);
  // The lists are separate: taking an action off the copy leaves the original's.
  EXPECT_TRUE(copied->onClick.Remove(copiedCounter, &Counter::Hit));
  rt::Click(*copied);
  rt::Click(*b);
  EXPECT_EQ(copiedCounter->hits, 1);
  EXPECT_EQ(counter->hits, 1);
}

TEST_F(Widgets, SliderFollowsThePointerWithinItsRange) {
  rt::RectTransform* track = MakeRect("Slider", canvas, {0, 0}, {800, 60});
  rt::RectTransform* fill = MakeRect("Fill", &track->object(), {}, {});
  fill->Stretch();
  rt::RectTransform* handle = MakeRect("Handle", &track->object(), {}, {});
  handle->Place({0, 0.5f}, {0, 0}, {60, 60});
  track->object().AddComponent<rt::Image>();
  rt::Slider* s = track->object().AddComponent<rt::Slider>([&](rt::Slider& s) {
    s.minValue = 10;
    s.maxValue = 20;
    s.fillRect = fill;
    s.handleRect = handle;
  });
  std::vector<float> changes;
  s->onValueChanged.Add(nullptr, "log", [&](float v) { changes.push_back(v); });
  driver.Frame();

  // The 800 wide track is centred on x 540, so its left end is at 140 and its middle height at
  // 960.
  const float left = 540 - 400;
  ui->PointerDown({left + 200, 960});  // a quarter along
  // 200 of 800 is a quarter, and 10 + 0.25 * (20 - 10) = 12.5. The fill shows the same quarter
  // through its right anchor, and the 60 px handle is centred on the pointer.
  EXPECT_NEAR(s->value(), 12.5f, 1e-4f);
  EXPECT_NEAR(fill->anchorMax().x, 0.25f, 1e-5f);
  EXPECT_TRUE(NearRect(handle->pixelBounds(), {left + 200 - 30, 930, 60, 60}));
  // y 1000 is below the track, which spans 930 to 990, so a drag that began on the track goes on
  // outside it. 600 of 800 gives 17.5.
  ui->PointerMove({left + 600, 1000});  // a drag along the track
  ui->PointerMove({left + 2000, 1000});  // beyond its end
  ui->PointerUp({left + 2000, 1000});
  EXPECT_EQ(s->value(), 20);
  EXPECT_EQ(s->normalizedValue(), 1);
  // The press, the drag and the clamped end make three changes. Letting go at the same spot adds
  // none.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[1], 17.5f, 1e-4f);

  s->wholeNumbers = true;
  // Rounds to 13 and is logged as the fourth change.
  s->SetValue(13.4f);
  s->SetValue(12.6f);  // rounds to 13 again: no change
  // Clamped to the minimum, 10, and not logged, so the last logged value is still 13.
  s->SetValueWithoutNotify(-5);
  EXPECT_EQ(s->value(), 10);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes.back(), 13);

  s->interactable = false;
  // The tap is at the middle of the track, which would give 15 if the slider still took input.
  rt::TapAt(runtime, {left + 400, 960});
  EXPECT_EQ(s->value(), 10);
}

TEST(ImageFill, CoversTheRightPartOfTheRectangle) {
  using FM = rt::FillMethod;
  using FO = rt::FillOrigin;
  const rt::Rect r{0, 0, 100, 100};  // y up
  struct Case {
    FM method;
    FO origin;
    bool clockwise;
    float amount;
    // A point the fill must cover and one it must leave out. A negative x in the first means there
    // is no covered point to test, as with amount 0.
    rt::Vec2 in, out;
  };
  const Case cases[] = {
      {FM::Horizontal, FO::Left, true, 0.3f, {29, 50}, {31, 50}},
      {FM::Horizontal, FO::Right, true, 0.3f, {71, 50}, {69, 50}},
      {FM::Vertical, FO::Bottom, true, 0.6f, {50, 59}, {50, 61}},
      {FM::Vertical, FO::Top, true, 0.6f, {50, 41}, {50, 39}},
      // A quarter swept clockwise from the bottom covers the lower-left quadrant.
      {FM::Radial, FO::Bottom, true, 0.25f, {20, 20}, {80, 20}},
      {FM::Radial, FO::Bottom, false, 0.25f, {80, 20}, {20, 20}},
      {FM::Radial, FO::Top, true, 0.25f, {80, 80}, {20, 80}},
      {FM::Radial, FO::Right, true, 0.5f, {50, 10}, {50, 90}},
      {FM::Radial, FO::Left, true, 0.75f, {80, 20}, {20, 20}},
      {FM::Radial, FO::Bottom, true, 0, {-1, -1}, {20, 20}},
      {FM::Radial, FO::Bottom, true, 1, {99, 1}, {101, 50}},  // full: the whole rectangle and no more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.method) << "/" << int(c.origin) << " " << c.amount);
    if (c.in.x >= 0) {
      EXPECT_TRUE(rt::Image::FillCovers(r, c.method, c.origin, c.amount, c.clockwise, c.in));
    }
    EXPECT_FALSE(rt::Image::FillCovers(r, c.method, c.origin, c.amount, c.clockwise, c.out));
  }
}

TEST_F(Widgets, FillAmountIsClampedAndTweens) {
  rt::Image* bar = MakeImage("Bar", canvas, {0, 0}, {800, 60});
  bar->type = rt::ImageType::Filled;
  bar->SetFillAmount(1.7f);
  EXPECT_EQ(bar->fillAmount(), 1);
  bar->SetFillAmount(-0.2f);
  EXPECT_EQ(bar->fillAmount(), 0);
  // The loading bar: a linear fill tween from 0 to 1 over 2.5 s.
  runtime.tweens()
      .Value(*bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, 1, 2.5f)
      .SetEase(rt::Ease::Linear);
  // The tween starts from the 0 left by the clamp above. Half its time gives 0.5, with a tolerance
  // for whole frames; the next run brings the total to 2.55 s, past the end, so the value is
  // exactly 1.
  driver.RunFor(1.25f);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.01f);
  driver.RunFor(1.3f);
  EXPECT_EQ(bar->fillAmount(), 1);
}

TEST_F(Widgets, TextKeepsItsTagsAndScalesWithTheCanvas) {
  rt::Text* t = MakeRect("Timer", canvas, {0, 0}, {400, 100})->object().AddComponent<rt::Text>();
  t->text = "<color=#ff3853> 00:09</color>";
  t->fontSize = 50;
  t->outline = 2;
  t->shadowOffset = {0, -4};
  EXPECT_EQ(t->plainText(), " 00:09");
  const rt::TextStyle s = t->StyleAt(0.5f);
  // Sizes are multiplied by the canvas scale: 50 * 0.5 = 25 and 2 * 0.5 = 1. The shadow's y is
  // also turned over, from -4 to 2, because pixel y grows downwards.
  EXPECT_EQ(s.sizePx, 25);
  EXPECT_EQ(s.outlinePx, 1);
  EXPECT_TRUE(NearVec(s.shadowOffsetPx, {0, 2}));  // down on screen
}

}  // namespace
