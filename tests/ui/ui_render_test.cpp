// The interface drawn through the render system on an offscreen target:
// placement at the canvas scale, canvas order, clipping, fills that match
// their hit rule, the dimmed look, and text with a colour run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/core/headless_driver.h"
#include "platform/core/runtime.h"
#include "platform/device/device.h"
#include "platform/render/render_system.h"
#include "platform/render/shape_art.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace {

rt::Sprite White() {
  rt::ShapeArt art;
  art.outline = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  art.fill = {1, 1, 1, 1};
  art.rimWidth = 0;
  art.shadow.a = 0;
  return rt::Sprite::FromShape(art);
}

bool Near(rt::Color c, rt::Color want, float tol = 0.03f) {
  return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
}

// A 270 x 480 target: a quarter of the 1080 x 1920 reference.
class UiDrawing : public ::testing::Test {
 protected:
  UiDrawing() {
    rt::RuntimeConfig config;
    config.settings.Load(rt::AssetPath("settings.json"));
    config.settings.MergeText(R"({"render": {"clearColor": "#000000"}})");
    runtime = std::make_unique<rt::Runtime>(std::move(config));
    rt::DisplayOptions d;
    d.headless = true;
    d.width = 270;
    d.height = 480;
    std::string error;
    auto r = rt::RenderSystem::Create(runtime->settings(), d, &error);
    if (!r) ADD_FAILURE() << error;
    render = runtime->AddSystem(std::move(r));
    rt::UiSystem::Install(*runtime);
    driver = std::make_unique<rt::HeadlessDriver>(*runtime);
    canvas = MakeCanvas("Canvas", 0);
  }

  rt::Object* MakeCanvas(const std::string& name, int order) {
    rt::Object* c = runtime->CreateObject(name);
    c->AddComponent<rt::RectTransform>();
    c->AddComponent<rt::CanvasScaler>();
    c->AddComponent<rt::Canvas>([&](rt::Canvas& k) { k.sortOrder = order; });
    return c;
  }
  // A block of colour `size` canvas units big with its top-left corner at `topLeft` (canvas units from the top-left).
  rt::Image* Block(const std::string& name, rt::Object* parent, rt::Vec2 topLeft, rt::Vec2 size, rt::Color color) {
    rt::Object* o = runtime->CreateObject(name, parent);
    o->AddComponent<rt::RectTransform>([&](rt::RectTransform& r) {
      r.Place({0, 1}, {topLeft.x, -topLeft.y}, size, {0, 1});
    });
    return o->AddComponent<rt::Image>([&](rt::Image& i) { i.color = color; });
  }
  rt::Bitmap Draw() {
    driver->Frame();
    return render->ReadPixels();
  }

  std::unique_ptr<rt::Runtime> runtime;
  rt::RenderSystem* render = nullptr;
  std::unique_ptr<rt::HeadlessDriver> driver;
  rt::Object* canvas = nullptr;
};

TEST_F(UiDrawing, ElementsLandAtTheCanvasScaleInOrder) {
  ASSERT_TRUE(render);
  EXPECT_EQ(rt::Device::Of(*runtime).screenSize(), (rt::Vec2{270, 480}));  // the output is the screen
  Block("Red", canvas, {0, 0}, {400, 400}, {1, 0, 0, 1});      // 100 x 100 pixels at the top-left
  Block("Blue", canvas, {200, 200}, {400, 400}, {0, 0, 1, 1});  // later: over the red one
  rt::Object* top = MakeCanvas("Popup", 1);
  Block("Green", top, {600, 0}, {200, 200}, {0, 1, 0, 1});
  rt::Object* under = MakeCanvas("Backdrop", -1);
  Block("Grey", under, {0, 0}, {1080, 1920}, {0.2f, 0.2f, 0.2f, 1});
  const rt::Bitmap img = Draw();
  EXPECT_TRUE(Near(img.At(25, 25), {1, 0, 0}));
  EXPECT_TRUE(Near(img.At(75, 75), {0, 0, 1}));    // the overlap shows the later sibling
  EXPECT_TRUE(Near(img.At(130, 130), {0, 0, 1}));
  EXPECT_TRUE(Near(img.At(175, 25), {0, 1, 0}));   // the higher canvas
  EXPECT_TRUE(Near(img.At(200, 300), {0.2f, 0.2f, 0.2f}));  // the lower canvas under everything
}

TEST_F(UiDrawing, AMaskClipsAndAFillShowsWhatItsRuleSays) {
  ASSERT_TRUE(render);
  rt::Image* view = Block("View", canvas, {0, 0}, {400, 400}, {0, 0, 0, 0});
  view->object().AddComponent<rt::RectMask>();
  Block("Spill", &view->object(), {200, 200}, {800, 800}, {0, 0, 1, 1});
  rt::Image* pie = Block("Pie", canvas, {400, 800}, {400, 400}, {1, 1, 1, 1});
  pie->sprite = White();
  pie->type = rt::ImageType::Filled;
  pie->fillMethod = rt::FillMethod::Radial;
  pie->fillOrigin = rt::FillOrigin::Top;
  pie->SetFillAmount(0.3f);
  const rt::Bitmap img = Draw();
  EXPECT_TRUE(Near(img.At(75, 75), {0, 0, 1}));
  EXPECT_TRUE(Near(img.At(125, 75), {0, 0, 0}));  // outside the view
  EXPECT_TRUE(Near(img.At(75, 125), {0, 0, 0}));

  // The pie covers 100 x 100 pixels from (100, 200); away from its edges the
  // drawn pixels agree with the fill rule used for the pointer.
  int checked = 0;
  for (int y = 204; y < 296; y += 6)
    for (int x = 104; x < 196; x += 6) {
      const rt::Vec2 local{(x + 0.5f - 100) * 4, (300 - (y + 0.5f)) * 4};  // canvas units, y up, from the lower left
      const bool covered = rt::Image::FillCovers({0, 0, 400, 400}, pie->fillMethod, pie->fillOrigin, 0.3f, true, local);
      const bool nearEdge = rt::Image::FillCovers({0, 0, 400, 400}, pie->fillMethod, pie->fillOrigin, 0.27f, true, local) !=
                            rt::Image::FillCovers({0, 0, 400, 400}, pie->fillMethod, pie->fillOrigin, 0.33f, true, local);
      if (nearEdge || (std::abs(x - 150) < 6 && std::abs(y - 250) < 6)) continue;
      EXPECT_EQ(img.At(x, y).r > 0.5f, covered) << x << ", " << y;
      ++checked;
    }
  EXPECT_GT(checked, 150);
}

// Drawing leaves out what lies wholly outside a clip, never what reaches into it.
TEST_F(UiDrawing, ElementsReachingIntoAClipAreDrawn) {
  ASSERT_TRUE(render);
  rt::Image* view = Block("View", canvas, {0, 400}, {1080, 400}, {0, 0, 0, 0});
  view->object().AddComponent<rt::RectMask>();
  Block("Above", &view->object(), {0, -300}, {400, 400}, {1, 0, 0, 1});  // 100 of its 400 units in view
  Block("Far", &view->object(), {0, -4000}, {400, 400}, {0, 1, 0, 1});
  const rt::Bitmap img = Draw();
  EXPECT_TRUE(Near(img.At(50, 110), {1, 0, 0}));
  EXPECT_TRUE(Near(img.At(50, 130), {0, 0, 0}));
}

TEST_F(UiDrawing, PreserveAspectFitsTheArtInsteadOfStretchingIt) {
  ASSERT_TRUE(render);
  // A portrait background (9:16) and a 2:1 shape, each in a square 100 x 100 pixel box.
  rt::Image* tall = Block("Tall", canvas, {0, 0}, {400, 400}, {1, 1, 1, 1});
  tall->sprite = rt::Sprite::FromFile("art/bg_sky.svg", {1080, 1920});
  tall->preserveAspect = true;
  rt::ShapeArt wideArt = *White().shape();
  wideArt.outline = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
  rt::Image* wide = Block("Wide", canvas, {0, 600}, {400, 400}, {1, 1, 1, 1});
  wide->sprite = rt::Sprite::FromShape(wideArt);
  wide->preserveAspect = true;
  rt::Bitmap img = Draw();
  EXPECT_TRUE(Near(img.At(10, 50), {0, 0, 0}));  // beside the 56 pixel wide picture
  EXPECT_FALSE(Near(img.At(50, 50), {0, 0, 0}));
  EXPECT_TRUE(Near(img.At(50, 150 + 10), {0, 0, 0}));  // above the 50 pixel high band
  EXPECT_GT(img.At(50, 150 + 50).r, 0.9f);
  tall->preserveAspect = wide->preserveAspect = false;  // stretched, both fill their boxes
  img = Draw();
  EXPECT_FALSE(Near(img.At(10, 50), {0, 0, 0}));
  EXPECT_GT(img.At(50, 150 + 10).r, 0.9f);
}

TEST_F(UiDrawing, DimmedAndPressedButtonsAndColouredText) {
  ASSERT_TRUE(render);
  rt::Image* face = Block("Face", canvas, {0, 0}, {400, 400}, {1, 1, 1, 1});
  rt::Button* button = face->object().AddComponent<rt::Button>();
  rt::Image* label = Block("Label", &face->object(), {100, 100}, {200, 200}, {1, 1, 1, 1});
  (void)label;
  rt::Bitmap img = Draw();
  EXPECT_TRUE(Near(img.At(10, 10), {1, 1, 1}));
  button->interactable = false;
  img = Draw();
  const rt::Color dim = img.At(10, 10), dimLabel = img.At(50, 50);
  EXPECT_LT(dim.r, 0.9f);
  EXPECT_GT(dim.r, 0.2f);
  EXPECT_LT(dimLabel.r, 0.95f);  // everything on the button dims with it

  // Held down, the face shrinks about its centre and sinks.
  runtime->settings().Set("ui.button.pressSink", 40);
  button->interactable = true;
  rt::UiSystem::Install(*runtime).PointerDown({50, 50});
  driver->RunFor(0.2f);
  img = Draw();
  // 100 pixels shrunk to 95 about the centre (2.5 to 97.5) and sunk 10 (40 canvas units).
  EXPECT_TRUE(Near(img.At(1, 50), {0, 0, 0}));
  EXPECT_TRUE(Near(img.At(50, 8), {0, 0, 0}));
  EXPECT_TRUE(Near(img.At(50, 15), {1, 1, 1}));
  EXPECT_TRUE(Near(img.At(50, 104), {1, 1, 1}));
  EXPECT_TRUE(Near(img.At(50, 110), {0, 0, 0}));
  rt::UiSystem::Install(*runtime).PointerUp({50, 50});

  rt::Object* o = runtime->CreateObject("Timer", canvas);
  o->AddComponent<rt::RectTransform>([](rt::RectTransform& r) { r.Place({0.5f, 0.5f}, {0, -400}, {1000, 200}); });
  rt::Text* text = o->AddComponent<rt::Text>([](rt::Text& t) {
    t.text = "00:<color=#ff0000>10</color>";
    t.fontSize = 160;
  });
  (void)text;
  img = Draw();
  // White glyphs ("00:") and then red ones ("10").
  int red = 0, white = 0, lastWhite = -1, firstRed = 1000;
  for (int y = 300; y < 400; ++y)
    for (int x = 0; x < 270; ++x) {
      const rt::Color c = img.At(x, y);
      if (c.r > 0.8f && c.g < 0.3f && c.b < 0.3f) ++red, firstRed = std::min(firstRed, x);
      if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) ++white, lastWhite = std::max(lastWhite, x);
    }
  EXPECT_GT(red, 40);
  EXPECT_GT(white, 40);
  EXPECT_LT(lastWhite, firstRed);
}

}  // namespace

namespace {

// A window frame draws the interface only where it changed; every pixel must
// still be what a whole redraw draws: art scaled (a pulse) and settled,
// moved, recoloured, text changed, art with its shape kept.
TEST_F(UiDrawing, APartialFrameLooksLikeAWholeRedraw) {
  ASSERT_TRUE(render);
  render->SetSkipUnchangedFrames(true);
  Block("Back", canvas, {0, 0}, {1080, 1920}, {0.2f, 0.3f, 0.5f, 1});
  rt::Image* pulse = Block("Pulse", canvas, {100, 100}, {300, 300}, {1, 1, 1, 1});
  pulse->sprite = White();
  rt::Image* art = Block("Art", canvas, {500, 300}, {400, 250}, {1, 1, 1, 0.8f});
  art->sprite = rt::Sprite::FromFile("art/coin.svg", {1, 1});
  art->preserveAspect = true;
  rt::Image* moving = Block("Moving", canvas, {100, 900}, {200, 200}, {0.9f, 0.5f, 0.1f, 1});
  rt::Object* o = runtime->CreateObject("Label", canvas);
  o->AddComponent<rt::RectTransform>([](rt::RectTransform& r) { r.Place({0.5f, 0.5f}, {0, -300}, {900, 200}); });
  rt::Text* text = o->AddComponent<rt::Text>([](rt::Text& t) {
    t.text = "Level 1";
    t.fontSize = 120;
  });
  auto whole = [&] {
    render->SetPartialRedraw(false);
    render->Invalidate();
    render->OnRender(*runtime);
    render->SetPartialRedraw(true);
    return render->ReadPixels();
  };
  driver->Frame();
  driver->Frame();
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"pulse grows", [&] { pulse->object().SetLocalScale({1.07f, 1.07f, 1}); }},
      {"pulse grows more", [&] { pulse->object().SetLocalScale({1.13f, 1.13f, 1}); }},
      {"pulse settles", [] {}},
      {"an image moved", [&] { moving->object().GetComponent<rt::RectTransform>()->SetAnchoredPosition({140, -900}); }},
      {"an image recoloured", [&] { moving->color = {0.1f, 0.8f, 0.2f, 1}; }},
      {"text changed", [&] { text->text = "Level 22"; }},
      {"art scaled", [&] { art->object().SetLocalScale({0.9f, 0.9f, 1}); }},
  };
  int partials = 0;
  for (const Change& c : changes) {
    c.apply();
    driver->Frame();
    if (render->lastFrameSkipped()) continue;
    partials += render->lastDrawnShare() < 1;
    const rt::Bitmap partial = render->ReadPixels();
    const rt::Bitmap full = whole();
    ASSERT_EQ(partial.rgba.size(), full.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < full.rgba.size(); ++i) differing += partial.rgba[i] != full.rgba[i];
    EXPECT_EQ(differing, 0u) << c.what;
    driver->Frame();
  }
  EXPECT_GE(partials, 4) << "most changes draw a part of the frame";
}

}  // namespace
