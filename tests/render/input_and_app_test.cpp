// The input queue's frame rhythm, the debug view, and the app's headless run
// with a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/app_options.h"
#include "platform/render/app.h"
#include "platform/render/input_events.h"
#include "render_scene.h"

// Trying a display that is not there leaves libdbus (used by SDL's X11
// driver) holding a buffer it never frees; not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace rt_test;

// Pushes synthetic input and command-line flags into a real runtime and checks what comes out:
// event lists, pixels, PNG files and error texts. The queue tests push between frames and look at
// the lists once the next frame has begun. The app tests turn arguments into options, call Open,
// and then let Run drive the loop or, for the window, step frames by hand. Open has to succeed
// before app.render() is used, so those tests assert on it first. Two tests change environment
// variables that SDL reads, and copy the old values beforehand.
TEST(InputQueue, EventsBelongToTheFrameAfterTheyArrive) {
  RenderScene scene;
  auto* input = scene.runtime->AddSystem(std::make_unique<rt::InputQueue>());
  input->Push(rt::PointerEvent{rt::PointerEvent::Down, {10, 20}, 0});
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::Escape, false});
  // Push only stores the events; the lists stay as they were until a frame begins.
  EXPECT_TRUE(input->pointers().empty());
  scene.driver->Frame();
  ASSERT_EQ(input->pointers().size(), 1u);
  EXPECT_EQ(input->pointers()[0].pixel, (rt::Vec2{10, 20}));
  EXPECT_TRUE(input->KeyPressed(rt::Key::Escape));
  EXPECT_TRUE(input->pointerHeld());
  // Both events land in one frame: the Up decides that nothing is held, and the position is the
  // last one reported.
  input->Push(rt::PointerEvent{rt::PointerEvent::Move, {30, 40}, 0});
  input->Push(rt::PointerEvent{rt::PointerEvent::Up, {30, 40}, 0});
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::Escape, true});
  scene.driver->Frame();
  EXPECT_EQ(input->pointers().size(), 2u);
  EXPECT_FALSE(input->KeyPressed(rt::Key::Escape)) << "a held key's repeat is not a press";
  EXPECT_FALSE(input->pointerHeld());
  EXPECT_EQ(input->pointerPosition(), (rt::Vec2{30, 40}));
  // Nothing was pushed for this frame, so the previous frame's two events must be gone.
  scene.driver->Frame();
  EXPECT_TRUE(input->pointers().empty());
}

// The last field of a pointer event tells the fingers apart, here 1 and 2. The first finger down
// keeps the position at (1, 1), yet the second one's event is still listed.
TEST(InputQueue, ASecondFingerDoesNotMoveThePointer) {
  rt::InputQueue input;
  input.Push(rt::PointerEvent{rt::PointerEvent::Down, {1, 1}, 1});
  input.Push(rt::PointerEvent{rt::PointerEvent::Down, {9, 9}, 2});
  // No runtime drives this queue, so the test starts the frame itself.
  input.BeginFrame();
  EXPECT_EQ(input.pointerPosition(), (rt::Vec2{1, 1}));
  EXPECT_EQ(input.pointers().size(), 2u);
}

TEST(DebugView, KeyTogglesTheSuppliedLines) {
  RenderScene scene;
  auto* input = scene.runtime->AddSystem(std::make_unique<rt::InputQueue>());
  scene.render->SetDebugLines([] { return std::vector<rt::DebugLine>{{{-5, 0}, {5, 0}, kGreen}}; });
  // Runs a whole frame per call, so it also delivers the keys pushed before it. Push first, then
  // call.
  auto lineShown = [&] {
    const rt::Bitmap img = scene.Draw();
    const rt::Vec2 p = scene.render->camera().WorldToPixel({0, 0});
    // The line runs along y = 0, which falls on pixel row 100 of the 200 px target; a thin line
    // may land on a neighbouring row, so three are tried.
    for (int dy = -1; dy <= 1; ++dy)
      if (Near(img.At(static_cast<int>(p.x), static_cast<int>(p.y) + dy), kGreen)) return true;
    return false;
  };
  EXPECT_FALSE(lineShown());
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::F1, false});
  EXPECT_TRUE(lineShown());
  // No key came in between: the view is a switch that stays on, not something shown while a key is
  // down.
  EXPECT_TRUE(lineShown());
  // D flips the same switch as F1, so here it turns the view off.
  input->Push(rt::KeyEvent{rt::KeyEvent::Press, rt::Key::D, false});
  EXPECT_FALSE(lineShown());
}

// Builds an argv with a program name in front, as main would get it. The pointers lead into
// `args`, which dies with the call, so text kept in the options must be a copy.
rt::AppOptions Options(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("screwfall")};
  for (std::string& a : args) argv.push_back(a.data());
  return rt::ParseAppOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(App, HeadlessRunWritesAScreenshotOfTheLastFrame) {
  // The process id keeps test processes running side by side from sharing a file.
  const std::string file = (std::filesystem::temp_directory_path() / ("screwfall_render_test_shot_" + std::to_string(::getpid()) + ".png")).string();
  // A picture left by an earlier run would hide that this run wrote none.
  std::filesystem::remove(file);
  rt::RuntimeConfig config;
  config.settings.MergeText(R"({"render": {"camera": {"height": 10}, "clearColor": "#102030"}})");
  rt::Runtime runtime(std::move(config));
  rt::App app(runtime, Options({"--headless", "--frames", "3", "--size", "60x80", "--screenshot", file}));
  std::string error;
  ASSERT_TRUE(app.Open(&error)) << error;
  // A sprite that turns green on the last frame only.
  rt::SpriteRenderer* dot = nullptr;
  {
    rt::Object* o = runtime.CreateObject("Dot");
    dot = o->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = Square(2);
      r.color = kRed;
    });
  }
  struct Turn : rt::ComponentOf<Turn> {
    rt::SpriteRenderer* target = nullptr;
    int frames = 0;
    void OnUpdate() override {
      // The third update belongs to the last of the 3 frames, so a green dot proves that the
      // picture was taken after that update and not before it.
      if (++frames == 3) target->color = kGreen;
    }
  };
  dot->object().AddComponent<Turn>([&](Turn& t) { t.target = dot; });
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.render()->framesDrawn(), 1) << "only the frame of the picture is drawn";
  std::string readError;
  const rt::Bitmap shot = rt::Bitmap::LoadPng(file, &readError);
  ASSERT_FALSE(shot.empty()) << readError;
  EXPECT_EQ(shot.width, 60);
  EXPECT_EQ(shot.height, 80);
  // 80 px for 10 units is 8 px per unit: the 2-unit square covers 16 px around (30, 40), and (2,
  // 2) shows the clear colour.
  EXPECT_TRUE(Near(shot.At(30, 40), kGreen));
  EXPECT_TRUE(Near(shot.At(2, 2), rt::Color::FromHex(0x102030)));
  std::filesystem::remove(file);
}

// Headless, frames are drawn only for a picture: none without --screenshot,
// and one of the scene as it was left when the game quits before the last frame.
TEST(App, HeadlessRunDrawsOnlyForAPicture) {
  const std::string file = (std::filesystem::temp_directory_path() / ("screwfall_render_test_quit_" + std::to_string(::getpid()) + ".png")).string();
  struct Case {
    bool picture;
    int quitAfter;  // frames; 0: runs all 5
    int drawn;
  };
  // The first case runs its 5 frames and draws none; the second quits in frame 2 and draws one.
  for (const Case c : {Case{false, 0, 0}, Case{true, 2, 1}}) {
    std::filesystem::remove(file);
    rt::RuntimeConfig config;
    config.settings.MergeText(R"({"render": {"camera": {"height": 10}, "clearColor": "#000000"}})");
    rt::Runtime runtime(std::move(config));
    std::vector<std::string> args{"--headless", "--frames", "5", "--size", "40x40"};
    if (c.picture) args.insert(args.end(), {"--screenshot", file});
    rt::App app(runtime, Options(args));
    std::string error;
    ASSERT_TRUE(app.Open(&error)) << error;
    struct Quit : rt::ComponentOf<Quit> {
      int after = 0, frames = 0;
      void OnUpdate() override {
        // The count is 1 at the first update, so an `after` of 0 never matches and that run goes
        // on to its frame limit.
        if (++frames == after) {
          runtime().Quit();
          // Set after Quit on purpose: the rest of this update still counts, and the picture must
          // show green, not the red from the start.
          object().GetComponent<rt::SpriteRenderer>()->color = kGreen;
        }
      }
    };
    rt::Object* o = runtime.CreateObject("Dot");
    o->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = Square(4);
      r.color = kRed;
    });
    o->AddComponent<Quit>([&](Quit& q) { q.after = c.quitAfter; });
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.render()->framesDrawn(), c.drawn);
    if (!c.picture) continue;
    const rt::Bitmap shot = rt::Bitmap::LoadPng(file, &error);
    ASSERT_FALSE(shot.empty()) << error;
    // 40 px for 10 units is 4 px per unit, so the 4-unit square covers 16 px around (20, 20).
    EXPECT_TRUE(Near(shot.At(20, 20), kGreen)) << "the scene as the quitting frame left it";
    std::filesystem::remove(file);
  }
}

TEST(App, WindowFollowsAResize) {
  // A window on SDL's dummy driver: same drawing, resized between frames.
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned; `old` then only tells
  // whether the variable was set.
  const std::string keep = old ? old : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    // The inner block destroys the app and its runtime before the video driver variable is put
    // back.
    rt::RuntimeConfig config;
    config.settings.MergeText(R"({"render": {"camera": {"height": 10}, "clearColor": "#000000"}})");
    rt::Runtime runtime(std::move(config));
    rt::App app(runtime, Options({"--size", "200x400"}));
    std::string error;
    ASSERT_TRUE(app.Open(&error)) << error;
    EXPECT_FALSE(app.render()->headless());
    runtime.CreateObject("Dot")->AddComponent<rt::SpriteRenderer>([](rt::SpriteRenderer& r) {
      r.sprite = Square(1);
      r.color = kGreen;
    });
    // Frames are stepped here rather than by Run, so that the resize can fall between two of them.
    rt::HeadlessDriver driver(runtime);
    app.render()->SetCaptureFrames(true);
    driver.Frame();
    EXPECT_EQ(app.render()->outputSize(), (rt::Vec2{200, 400}));
    // 400 px for 10 units is 40 px per unit, which puts the square at 80..120 across and 180..220
    // down.
    EXPECT_TRUE(Near(app.render()->ReadPixels().At(100, 200), kGreen));
    app.render()->SetWindowSize(600, 480);
    // The new size reaches the input queue through the event pump, so this has to come between the
    // size change and the frame.
    app.PumpEvents();
    driver.Frame();
    const rt::Bitmap img = app.render()->ReadPixels();
    EXPECT_EQ(app.render()->outputSize(), (rt::Vec2{600, 480}));
    ASSERT_EQ(img.width, 600);
    EXPECT_TRUE(Near(img.At(300, 240), kGreen)) << "the centre of the new size";
    // Half the square is now 24 px: 20 px from the centre is inside it, 30 px is outside.
    EXPECT_TRUE(Near(img.At(300 + 30, 240), kBlack)) << "one unit is 48 px now";
    EXPECT_TRUE(Near(img.At(300 + 20, 240), kGreen));
    EXPECT_TRUE(app.input()->resized()) << "the resize reached the input queue";
  }
  // A variable that was unset is unset again rather than set to an empty text, which is a
  // different state.
  if (old) setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

// Parsing does not report the bad flag itself; Open does, by returning false with an error that
// names the flag. One flag has an unreadable value, the other has none.
TEST(App, RefusesBadFlags) {
  rt::Runtime runtime;
  std::string error;
  // The app is a temporary, gone at the end of the statement, so the next one can use the same
  // runtime.
  EXPECT_FALSE(rt::App(runtime, Options({"--headless", "--size", "big"})).Open(&error));
  EXPECT_NE(error.find("--size"), std::string::npos);
  EXPECT_FALSE(rt::App(runtime, Options({"--headless", "--screenshot"})).Open(&error));
  EXPECT_NE(error.find("--screenshot"), std::string::npos);
}

TEST(App, WithoutADisplayPointsToHeadless) {
  // An X11 display that is not there.
  const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
  const char* oldDisplay = std::getenv("DISPLAY");
  const std::string driver = oldDriver ? oldDriver : "", display = oldDisplay ? oldDisplay : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", ":4242", 1);
  rt::Runtime runtime;
  std::string error;
  // Only the result is kept here, so that the environment is restored before any check is made.
  const bool opened = rt::App(runtime, Options({})).Open(&error);
  if (oldDriver) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
  if (oldDisplay) setenv("DISPLAY", display.c_str(), 1);
  else unsetenv("DISPLAY");
  EXPECT_FALSE(opened);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

}  // namespace
