/*
 * Builds an interactive card of buttons, a slider with a radial fill, a scroll list and a swipe
 * menu, and wires them to one component that holds the behaviour. AddDemoWidgets creates the
 * canvas and that component first, so the click handlers can capture it, then fills in its
 * references as the widgets appear. Taps go through Click for the log and sound before any further
 * action. The component sits on the canvas rather than on the card, so it keeps running while the
 * card is hidden and the corner button can bring the card back. Switching it off and on comes
 * last, when its references are set.
 */
#include "game/screens/demo_widgets.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/swipe_menu.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

// Its red part, 0.23, is under the 0.5 that Label tests, so text in this colour gets no outline or
// shadow.
constexpr rt::Color kInk{0.23f, 0.2f, 0.3f, 1};
constexpr rt::Vec2 kCentre{0.5f, 0.5f};

// --- building blocks --------------------------------------------------------

rt::Object* Element(rt::Runtime& rt, rt::Object* parent, const std::string& name, rt::Vec2 anchor, rt::Vec2 offset,
                    rt::Vec2 size) {
  rt::Object* o = rt.CreateObject(name, parent);
  // `anchor` is a fraction of the parent's box and `offset` is measured from that point; {0.5,
  // 0.5} with no offset is the parent's centre.
  o->AddComponent<rt::RectTransform>([&](rt::RectTransform& r) { r.Place(anchor, offset, size); });
  return o;
}

// Pictures ignore the pointer unless asked, so an icon does not take the tap meant for the button
// under it. Callers that need to catch taps or drags, such as the card and the list, pass true.
rt::Image* Picture(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& art,
                   rt::Vec2 offset, rt::Vec2 size, bool raycast = false) {
  rt::Object* o = Element(rt, parent, name, kCentre, offset, size);
  return o->AddComponent<rt::Image>([&](rt::Image& i) {
    // With an empty name no sprite is set, and the image serves as a plain area that the caller
    // tints.
    if (!art.empty()) i.sprite = rt::Sprite::FromFile(art, size);
    i.preserveAspect = true;
    i.raycastTarget = raycast;
  });
}

// Builds a centred text that never catches the pointer, so it can lie on a button's face. The red
// part of the colour decides whether the text counts as light.
rt::Text* Label(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& text, float size,
                rt::Vec2 offset, rt::Vec2 box, rt::Color color = {1, 1, 1, 1}) {
  rt::Object* o = Element(rt, parent, name, kCentre, offset, box);
  return o->AddComponent<rt::Text>([&](rt::Text& t) {
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.raycastTarget = false;
    if (color.r > 0.5f) {  // light text on coloured faces gets a dark edge
      t.outline = 3;
      t.shadowOffset = {0, -4};
    }
  });
}

// A rounded button: the face stretched between its 40-unit ends, a label.
rt::Button* FaceButton(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& face,
                       const std::string& text, rt::Vec2 offset, rt::Vec2 size) {
  // The button's object carries its own face image, while the text is a child named "Label", a
  // name that AddDemoWidgets looks up later.
  rt::Object* o = Element(rt, parent, name, kCentre, offset, size);
  o->AddComponent<rt::Image>([&](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile(face, size);
    i.type = rt::ImageType::Sliced;
    i.border = {40, 0, 40, 0};
  });
  // The text scales with the button: a height of 110 gives a size of about 42. The box is 30 units
  // narrower than the face, which keeps words off the rounded ends.
  if (!text.empty()) Label(rt, o, "Label", text, size.y * 0.38f, {0, 4}, {size.x - 30, size.y});
  return o->AddComponent<rt::Button>();
}

rt::Button* RoundButton(rt::Runtime& rt, rt::Object* parent, const std::string& name, const std::string& face,
                        const std::string& icon, rt::Vec2 offset, float size) {
  rt::Object* o = Element(rt, parent, name, kCentre, offset, {size, size});
  o->AddComponent<rt::Image>([&](rt::Image& i) { i.sprite = rt::Sprite::FromFile(face, {size, size}); });
  // The icon takes 60% of the face, 90 units on a button of 150. The page dots pass no icon and
  // get the bare face.
  if (!icon.empty()) Picture(rt, o, "Icon", icon, {0, 4}, {size * 0.6f, size * 0.6f});
  return o->AddComponent<rt::Button>();
}

// --- the card's behaviour ---------------------------------------------------

class DemoWidgets : public rt::ComponentOf<DemoWidgets> {
 public:
  // These references are filled in by AddDemoWidgets after the component is added, so until then
  // they are empty, and the methods below test each one before use.
  rt::Ref<rt::Object> card;
  rt::Ref<rt::Object> opener;
  rt::Ref<rt::Image> pie;
  rt::Ref<rt::Text> pieLabel;
  rt::Ref<rt::Slider> slider;
  rt::Ref<rt::Button> prize;
  rt::Ref<rt::Text> prizeLock;
  rt::Ref<rt::ScrollView> list;
  rt::Ref<rt::Text> listState;
  rt::Ref<rt::SwipeMenu> menu;
  // In page order: dots[0] belongs to page 1.
  std::vector<rt::Ref<rt::Image>> dots;
  std::vector<rt::Ref<rt::Text>> timers;

  // Both registrations are keyed by this component and undone in OnDisable, so enabling it again
  // does not leave two handlers. The menu's listener is added only if `menu` is already set.
  void OnEnable() override {
    rt::UiSystem::Install(runtime()).AddBackHandler(this, [this] { Close(); });
    if (menu) menu->onPageChangeStarted.Add(this, &DemoWidgets::ShowPage);
  }
  void OnDisable() override {
    rt::UiSystem::Install(runtime()).RemoveBackHandlers(this);
    if (menu) menu->onPageChangeStarted.Remove(this, &DemoWidgets::ShowPage);
  }
  void OnStart() override {
    if (menu) menu->JumpToPage(1);
    // Set directly, so the dots are right from the start whether or not the jump reports a page
    // change.
    ShowPage(1);
    // The slider got its first value without notifying anyone, so the pie and its label have to be
    // brought in line here.
    SetFill(slider ? slider->value() : 0.65f);
    // The list may scroll only after a moment, switched on from code.
    Invoke("ScrollOn", 1.0f, [this] {
      if (list) list->vertical = true;
      if (listState) listState->text = "Scrolling <color=#009e73>on</color>: drag the list";
    });
  }
  void OnUpdate() override {
    // A countdown label that turns red for its last ten seconds.
    const int left = 20 - static_cast<int>(std::fmod(time().time, 21.0));
    // The remainder by 21 gives whole seconds 0 to 20, so `left` runs from 20 down to 0 and starts
    // over. Ten seconds into a round it is 10 and the text turns red. It has at most two digits,
    // which the buffer easily holds.
    char clock[16];
    std::snprintf(clock, sizeof clock, " 00:%02d", left);
    for (auto& t : timers)
      if (t) t->text = std::string(left <= 10 ? "<color=#ff3853>" : "<color=#FFFFFF>") + clock + "</color>";
  }

  // The log line is written even when there is no clip or no audio source to play it.
  void Click(const std::string& what, const std::shared_ptr<rt::AudioClip>& clip) {
    rt::Log::Write("Demo widgets: " + what);
    if (auto* source = GetComponent<rt::AudioSource>(); source && clip) source->PlayOneShot(clip);
  }
  // Takes a share from 0 to 1. Rounding instead of cutting off keeps a value like 0.6499 at 65%
  // rather than 64%.
  void SetFill(float v) {
    if (pie) pie->SetFillAmount(v);
    if (pieLabel) pieLabel->text = "Fill <color=#e69f00>" + std::to_string(static_cast<int>(std::lround(v * 100))) + "%</color>";
  }
  // The other button's text names what the next tap will do, so it reads "Lock" while the prize
  // can still be tapped.
  void ToggleLock() {
    if (!prize) return;
    prize->interactable = !prize->interactable;
    if (prizeLock) prizeLock->text = prize->interactable ? "Lock" : "Unlock";
  }
  // `page` counts from 1 and the dots from 0, so page 2 lights dots[1]. Each call sets the whole
  // row, which clears the former dot without having to remember it.
  void ShowPage(int page) {
    for (size_t i = 0; i < dots.size(); ++i)
      if (rt::Image* d = dots[i].get())
        d->sprite = rt::Sprite::FromFile(static_cast<int>(i) + 1 == page ? "art/page_dot_active.svg" : "art/page_dot.svg",
                                         {48, 48});
  }
  // The card and the corner button swap places, so one of them is on show. This also answers the
  // back key, and a second call changes nothing.
  void Close() {
    if (card) card->SetActive(false);
    if (opener) opener->SetActive(true);
  }
  void Open() {
    if (card) card->SetActive(true);
    if (opener) opener->SetActive(false);
  }
};

}  // namespace

// Expects the demo scene's runtime and adds its own canvas, so it does not depend on the objects
// built before it.
void AddDemoWidgets(rt::Runtime& rt) {
  rt::Object* canvas = rt.CreateObject("WidgetsCanvas");
  canvas->AddComponent<rt::RectTransform>();
  canvas->AddComponent<rt::CanvasScaler>([](rt::CanvasScaler& s) { s.matchWidthOrHeight = 0.5f; });
  canvas->AddComponent<rt::Canvas>([](rt::Canvas& c) { c.sortOrder = 10; });
  canvas->AddComponent<rt::AudioSource>();
  // Added before the widgets because their handlers capture this pointer; its references are still
  // empty at this point.
  auto* demo = canvas->AddComponent<DemoWidgets>();
  // The handlers capture the clips by value, so each button keeps its sound after this function
  // returns.
  auto click = rt::AudioClip::Load("sound/click.wav");
  auto coins = rt::AudioClip::Load("sound/coins.wav");
  auto win = rt::AudioClip::Load("sound/win.wav");
  auto tick = rt::AudioClip::Load("sound/wheel_tick.wav");
  auto prizeSound = rt::AudioClip::Load("sound/wheel_prize.wav");

  rt::Object* safe = rt.CreateObject("Safe", canvas);
  // Stretched over the canvas first, so that the safe area works on the full screen; the card and
  // the corner button are both placed inside it.
  safe->AddComponent<rt::RectTransform>([](rt::RectTransform& r) { r.Stretch(); });
  safe->AddComponent<rt::SafeArea>();

  // The corner button that brings the card back.
  rt::Button* open = RoundButton(rt, safe, "OpenWidgets", "art/button_round_purple.svg", "art/icon_more.svg", {0, 0}, 150);
  // RoundButton places things around the centre, so the button is moved here to hang from the top
  // right corner.
  open->object().GetComponent<rt::RectTransform>()->Place({1, 1}, {-110, -330}, {150, 150});
  open->onClick.Add(demo, "open", [demo, click] {
    demo->Click("open", click);
    demo->Open();
  });
  demo->opener = &open->object();

  // --- the card
  rt::Image* card = Picture(rt, safe, "WidgetsCard", "art/panel.svg", {0, -40}, {980, 1400}, true);
  // Lets the panel art fill the whole 980 by 1400 box instead of being fitted inside it.
  card->preserveAspect = false;
  rt::Object* c = &card->object();
  demo->card = c;
  Label(rt, c, "Title", "Tap, drag and <color=#e69f00>swipe</color>", 64, {0, 600}, {760, 100}, kInk);
  rt::Button* close = RoundButton(rt, c, "Close", "art/button_round_red.svg", "art/icon_close.svg", {400, 600}, 110);
  close->onClick.Add(demo, "close", [demo, click] {
    demo->Click("close", click);
    demo->Close();
  });
  // The card starts open, so its opener starts hidden.
  open->object().SetActive(false);

  // Buttons, each with its sound; "Prize" can be locked (dimmed, taps swallowed).
  const float row = 440;
  rt::Button* b1 = FaceButton(rt, c, "Tick", "art/button_green.svg", "Tick", {-330, row}, {200, 110});
  b1->onClick.Add(demo, "tick", [demo, click] { demo->Click("Tick", click); });
  rt::Button* b2 = FaceButton(rt, c, "Coins", "art/button_orange.svg", "Coins", {-110, row}, {200, 110});
  b2->onClick.Add(demo, "coins", [demo, coins] { demo->Click("Coins", coins); });
  rt::Button* b3 = FaceButton(rt, c, "Prize", "art/button_purple.svg", "Prize", {110, row}, {200, 110});
  b3->onClick.Add(demo, "prize", [demo, win] { demo->Click("Prize", win); });
  demo->prize = b3;
  rt::Button* b4 = FaceButton(rt, c, "Lock", "art/button_blue.svg", "Lock", {330, row}, {200, 110});
  b4->onClick.Add(demo, "lock", [demo, click] {
    demo->Click("Lock", click);
    demo->ToggleLock();
  });
  // Relies on FaceButton having made a child called "Label", which it does only for a text that is
  // not empty.
  demo->prizeLock = b4->object().Find("Label")->GetComponent<rt::Text>();

  // A radial fill driven by a slider, and a countdown label with its colour run.
  Picture(rt, c, "PieBack", "art/button_round_grey.svg", {-320, 230}, {220, 220});
  // Lies exactly over the grey disc of the same size, so the part not filled shows as grey.
  rt::Image* pie = Picture(rt, c, "Pie", "art/button_round_green.svg", {-320, 230}, {220, 220});
  pie->type = rt::ImageType::Filled;
  pie->fillMethod = rt::FillMethod::Radial;
  pie->fillOrigin = rt::FillOrigin::Top;
  demo->pie = pie;
  // Left empty here; OnStart writes the first percentage.
  demo->pieLabel = Label(rt, c, "PieLabel", "", 44, {120, 300}, {520, 70}, kInk);
  rt::Image* track = Picture(rt, c, "Slider", "art/bar_back.svg", {120, 200}, {520, 50}, true);
  track->preserveAspect = false;
  rt::Object* fillArea = Element(rt, &track->object(), "FillArea", kCentre, {}, {});
  // Eight units in from each side of the 520 by 50 track leave 504 by 34 for the fill.
  fillArea->GetComponent<rt::RectTransform>()->Stretch(8, 8, 8, 8);
  rt::Object* fill = Element(rt, fillArea, "Fill", kCentre, {}, {});
  fill->GetComponent<rt::RectTransform>()->Stretch();
  fill->AddComponent<rt::Image>([](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/bar_fill.svg", {800, 60});
    i.raycastTarget = false;
  });
  rt::Object* handle = Element(rt, fillArea, "Handle", {0, 0.5f}, {}, {70, 70});
  handle->AddComponent<rt::Image>([](rt::Image& i) {
    i.sprite = rt::Sprite::FromFile("art/coin.svg", {70, 70});
    // Neither the fill nor the handle catches the pointer, so a drag that begins on them reaches
    // the track, which carries the slider.
    i.raycastTarget = false;
  });
  rt::Slider* slider = track->object().AddComponent<rt::Slider>([&](rt::Slider& s) {
    s.fillRect = fill->GetComponent<rt::RectTransform>();
    s.handleRect = handle->GetComponent<rt::RectTransform>();
  });
  // Set without a notification; OnStart passes this value on to the pie.
  slider->SetValueWithoutNotify(0.65f);
  slider->onValueChanged.Add(demo, "fill", [demo](float v) { demo->SetFill(v); });
  demo->slider = slider;
  demo->timers.push_back(Label(rt, c, "Timer", "", 52, {-320, 80}, {300, 70}));

  // A scroll list: its scrolling is switched on by code a moment after start.
  demo->listState = Label(rt, c, "ListState", "Scrolling off for a moment", 36, {120, 80}, {560, 60}, kInk);
  // No art, only a tint, but it catches the pointer, so a drag can also begin in the gaps between
  // rows. The mask below cuts the rows off at its edges.
  rt::Image* view = Picture(rt, c, "List", "", {0, -150}, {840, 340}, true);
  view->color = {0.25f, 0.22f, 0.33f, 0.15f};
  view->object().AddComponent<rt::RectMask>();
  rt::Object* content = Element(rt, &view->object(), "Content", {0.5f, 1}, {}, {});
  constexpr int kRows = 14;
  // 14 rows of 100 plus 10 make 1410 units inside a view of 340. Anchor and pivot are both at the
  // top, so the list opens on its first row.
  content->GetComponent<rt::RectTransform>()->Place({0.5f, 1}, {0, 0}, {840, kRows * 100.0f + 10}, {0.5f, 1});
  for (int i = 0; i < kRows; ++i) {
    rt::Object* item = Element(rt, content, "Row" + std::to_string(i + 1), {0.5f, 1}, {}, {});
    // Each row hangs 10 units below its 100-unit slot's top and is 90 high. The last one begins at
    // -1310 and ends at -1400, which leaves the same 10 units under it.
    item->GetComponent<rt::RectTransform>()->Place({0.5f, 1}, {0, -10 - i * 100.0f}, {800, 90}, {0.5f, 1});
    item->AddComponent<rt::Image>([i](rt::Image& im) {
      im.color = i % 2 ? rt::Color{1, 1, 1, 0.55f} : rt::Color{1, 0.95f, 0.85f, 0.8f};
    });
    Label(rt, item, "Name", "Row " + std::to_string(i + 1), 40, {-180, 0}, {360, 80}, kInk)->alignment =
        rt::TextAlign::MiddleLeft;
    rt::Button* play = FaceButton(rt, item, "Play", "art/button_blue.svg", "Play", {290, 0}, {180, 76});
    play->onClick.Add(demo, "row", [demo, tick, i] { demo->Click("Row " + std::to_string(i + 1), tick); });
  }
  rt::ScrollView* list = view->object().AddComponent<rt::ScrollView>([&](rt::ScrollView& s) {
    s.content = content->GetComponent<rt::RectTransform>();
    // Off until the delayed call in OnStart switches it on.
    s.vertical = false;
  });
  demo->list = list;

  // A three-page swipe menu with its page bar.
  rt::Image* pages = Picture(rt, c, "Skins", "", {0, -480}, {840, 280}, true);
  pages->color = {0.25f, 0.22f, 0.33f, 0.15f};
  pages->object().AddComponent<rt::RectMask>();
  rt::Object* pagesContent = Element(rt, &pages->object(), "Pages", kCentre, {}, {});
  const char* names[] = {"Background", "Board", "Screw"};
  const char* art[] = {"art/bg_sunset.svg", "art/board_wood.svg", "art/screw_gold_down.svg"};
  for (int i = 0; i < 3; ++i) {
    rt::Object* page = Element(rt, pagesContent, names[i], kCentre, {}, {});
    Picture(rt, page, "Preview", art[i], {-200, 0}, {220, 220});
    Label(rt, page, "Name", std::string(names[i]) + "\n<color=#e69f00>page " + std::to_string(i + 1) + "</color>", 44,
          {140, 20}, {420, 160}, kInk);
    rt::Button* pick = FaceButton(rt, page, "Pick", "art/button_green.svg", "Pick", {140, -80}, {200, 80});
    const std::string what = std::string("Pick ") + names[i];
    // The text is built beforehand and captured by value, so the handler does not refer to the
    // local array of names.
    pick->onClick.Add(demo, "pick", [demo, prizeSound, what] { demo->Click(what, prizeSound); });
  }
  rt::SwipeMenu* menu = pages->object().AddComponent<rt::SwipeMenu>(
      [&](rt::SwipeMenu& m) { m.content = pagesContent->GetComponent<rt::RectTransform>(); });
  demo->menu = menu;
  for (int i = 0; i < 3; ++i) {
    // Offsets of -70, 0 and 70 centre the three dots under the menu.
    rt::Button* dot = RoundButton(rt, c, "Dot" + std::to_string(i + 1), "art/page_dot.svg", "", {-70.0f + i * 70, -660}, 56);
    demo->dots.push_back(dot->object().GetComponent<rt::Image>());
    rt::Ref<rt::SwipeMenu> target = menu;
    dot->onClick.Add(demo, "page", [demo, target, click, i] {
      demo->Click("page " + std::to_string(i + 1), click);
      // Only asks the menu to move. The dots change when the menu reports the page change to
      // ShowPage, so taps and swipes share one path.
      if (target) target->MoveToPage(i + 1);
    });
  }
  // Enabled once everything it points at exists.
  demo->SetEnabled(false);
  // Runs OnEnable with `menu` set, so the page listener is added; when the component was created
  // the menu did not exist yet.
  demo->SetEnabled(true);
}
