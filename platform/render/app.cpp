#include "platform/render/app.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/input_events.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"

namespace rt {

namespace {

// Letters, digits and function keys are mapped by offset, which needs those runs of Key to stay
// contiguous and in order: SDLK_c is 2 past SDLK_a and so becomes Key::A + 2, Key::C.
Key MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::Unknown;
  }
}

}  // namespace

App::App(Runtime& runtime, AppOptions options) : runtime_(runtime), options_(std::move(options)) {}
App::~App() = default;

std::string App::Usage() {
  return "  --screenshot FILE write the last frame as a PNG (use with --frames N)\n"
         "  --size WxH        size of the headless target or of the first window, in pixels\n"
         "  --software        use the software renderer\n";
}

bool App::DisplayAvailable(std::string* why) {
  // Remembers whether video was already running, so that the probe shuts down only what it started
  // itself and never closes video under an open window.
  const bool up = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  std::string reason;
  bool ok = up || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!ok) reason = std::string("no display available (") + SDL_GetError() + ")";
  else ok = RenderBackend::DriverShowsWindows(&reason);
  if (!up && SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!ok && why)
    *why = reason + ".\nThere is no screen to open a window on. Run with --headless to draw offscreen, e.g. "
                    "--headless --frames 120 --screenshot shot.png";
  return ok;
}

bool App::Open(std::string* error) {
  DisplayOptions d;
  d.headless = options_.headless;
  d.title = runtime_.settings().String("app.name", "Screwfall");
  d.forceSoftware = HasExtraFlag(options_, "--software");
  const std::string size = ExtraOption(options_, "--size");
  if (!size.empty() && !ParseSize(size, 8192, d.width, d.height)) {
    if (error) *error = "--size needs WIDTHxHEIGHT in whole pixels (1 to 8192 each), got '" + size + "'";
    return false;
  }
  if (HasExtraFlag(options_, "--screenshot") && ExtraOption(options_, "--screenshot").empty()) {
    if (error) *error = "--screenshot needs a file name";
    return false;
  }
  // A headless run is heard by nobody: its sound goes to SDL's silent
  // driver (which decodes nothing), never to a sound card it would wait for.
  if (d.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  std::string why;
  std::unique_ptr<RenderSystem> render = RenderSystem::Create(runtime_.settings(), d, &why);
  if (!render) {
    if (error)
      *error = d.headless ? why
                          : why + ".\nThere is no screen to open a window on. Run with --headless to draw "
                                  "offscreen, e.g. --headless --frames 120 --screenshot shot.png";
    return false;
  }
  input_ = runtime_.AddSystem(std::make_unique<InputQueue>());
  render_ = runtime_.AddSystem(std::move(render));
  Log::Write("render: " + std::string(d.headless ? "headless " : "window ") +
             std::to_string(static_cast<int>(render_->outputSize().x)) + "x" +
             std::to_string(static_cast<int>(render_->outputSize().y)) + " px, renderer " + render_->rendererName() +
             ", video " + render_->backend().videoDriver());
  return true;
}

void App::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        runtime_.Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN)
          render_->Invalidate();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          render_->backend().RefreshOutput();
          render_->Invalidate();  // a resized canvas is blank until drawn
          input_->PushResize(render_->outputSize());
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        input_->Push(KeyEvent{e.type == SDL_KEYDOWN ? KeyEvent::Press : KeyEvent::Release, MapKey(e.key.keysym.sym),
                              e.key.repeat != 0});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
        input_->Push(PointerEvent{mouseHeld_ ? PointerEvent::Down : PointerEvent::Up,
                                  render_->backend().WindowToPixel({static_cast<float>(e.button.x),
                                                                    static_cast<float>(e.button.y)}),
                                  0});
        break;
      case SDL_MOUSEMOTION:
        // Moves count while the button is held (as a finger on glass).
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
        input_->Push(PointerEvent{PointerEvent::Move,
                                  render_->backend().WindowToPixel({static_cast<float>(e.motion.x),
                                                                    static_cast<float>(e.motion.y)}),
                                  0});
        break;
      case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        input_->Push(ScrollEvent{render_->backend().WindowToPixel({static_cast<float>(mx), static_cast<float>(my)}),
                                 e.wheel.preciseX, e.wheel.preciseY});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Touch positions come as 0..1 of the window.
        const Vec2 px{e.tfinger.x * render_->outputSize().x, e.tfinger.y * render_->outputSize().y};
        int id = 0;
        if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
          id = it->second;
        } else if (e.type == SDL_FINGERDOWN) {
          id = 1;
          for (bool taken = true; taken;) {
            taken = false;
            for (auto& [f, slot] : fingers_)
              if (slot == id) taken = true, ++id;
          }
          fingers_[e.tfinger.fingerId] = id;
        } else {
          break;
        }
        const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN   ? PointerEvent::Down
                                        : e.type == SDL_FINGERUP   ? PointerEvent::Up
                                                                   : PointerEvent::Move;
        input_->Push(PointerEvent{kind, px, id});
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
      }
      default:
        break;
    }
  }
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser calls one frame per animation frame, with real time between
// them. A frame that looks like the last one is neither drawn nor presented
// (the canvas keeps its picture); after a few of those in a row the loop runs
// on a timer (the idle wait, 0.1 s at least) instead of every animation frame, and a tap, a
// key or a resize (sf_wake, from the page) or a drawn frame brings it back.
struct BrowserLoop {
  App* app;
  Runtime* runtime;
  RenderSystem* render;
  double last;
  int idleWaitMs;
  int skipped = 0;
  int changed = 0;  // frames drawn in a row (rehearsing), or drawn unrehearsed
  bool rehearsing = true;
  bool resting = false;
  bool first = true;
};
BrowserLoop* browserLoop = nullptr;
// Skipped frames in a row before the loop rests.
constexpr int kFramesBeforeRest = 8;

void SetResting(BrowserLoop& loop, bool rest) {
  if (rest == loop.resting) return;
  loop.resting = rest;
  if (rest) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, loop.idleWaitMs);
  else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void BrowserFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  loop->app->PumpEvents();
  if (loop->runtime->quitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = emscripten_get_now();
  double delta = (now - loop->last) / 1000.0;
  // A long gap is the loop having been paused (a hidden tab): game time stood still.
  if (delta > 0.25) delta = 1.0 / 60.0;
  loop->runtime->Step(static_cast<float>(delta));
  loop->last = now;
  if (loop->first) {
    loop->first = false;
    EM_ASM({ if (Module.sfFirstFrame) Module.sfFirstFrame(); });
  }
  loop->skipped = loop->render->lastFrameSkipped() ? loop->skipped + 1 : 0;
  if (loop->idleWaitMs > 0) SetResting(*loop, loop->skipped >= kFramesBeforeRest);
  // A screen that changes every frame (an endless animation) is not
  // rehearsed for a while: every frame is drawn anyway, and the rehearsal
  // would only double the work. Then it is looked at again.
  if (loop->rehearsing) {
    loop->changed = loop->render->lastFrameSkipped() ? 0 : loop->changed + 1;
    if (loop->changed >= kFramesBeforeRest * 4) {
      loop->rehearsing = false;
      loop->changed = 0;
      loop->render->SetSkipUnchangedFrames(false);
    }
  } else if (++loop->changed >= kFramesBeforeRest * 4) {
    loop->rehearsing = true;
    loop->changed = 0;
    loop->render->SetSkipUnchangedFrames(true);
  }
}
}  // namespace

// The page's input listeners call this: the next frame comes at the next
// animation frame, not after the idle wait.
extern "C" EMSCRIPTEN_KEEPALIVE void sf_wake() {
  if (!browserLoop) return;
  browserLoop->skipped = 0;
  SetResting(*browserLoop, false);
}
#endif

int App::Run() {
  if (!render_) return 1;
#ifdef __EMSCRIPTEN__
  // Never returns: main's locals stay as they are while the page runs frames.
  render_->SetSkipUnchangedFrames(true);
  // Resting, the page wakes the loop on input itself, so the timer only
  // serves clocks (the countdown): a tenth of a second at least.
  static BrowserLoop loop{this, &runtime_, render_, emscripten_get_now(),
                          std::max(100, static_cast<int>(std::lround(std::clamp(
                              runtime_.settings().Float("render.idleWaitSeconds", 0.05f), 0.0f, 1.0f) * 1000.0f)))};
  browserLoop = &loop;
  emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, 1);
#endif
  const std::string screenshot = ExtraOption(options_, "--screenshot");
  const bool headless = options_.headless;
  int frames = options_.frames;
  if (frames < 0 && headless)
    frames = static_cast<int>(runtime_.settings().Float("render.headlessSeconds", 3.0f) * 60.0f + 0.5f);
  // A window captures only the frame a screenshot will be taken of.
  render_->SetCaptureFrames(!screenshot.empty() && frames < 0);

  using Clock = std::chrono::steady_clock;
  const float maxFps = runtime_.settings().Float("render.maxFps", 60.0f);
  const auto minFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1.0f, maxFps)));
  // A window rests while nothing changes: a frame that would look like the
  // last one is not drawn, and the loop then waits for the next event, or at
  // most settings "render.idleWaitSeconds" (timers, the countdown), instead
  // of the next frame's turn.
  if (!headless) render_->SetSkipUnchangedFrames(true);
  const int idleWaitMs = static_cast<int>(std::lround(
      std::clamp(runtime_.settings().Float("render.idleWaitSeconds", 0.05f), 0.0f, 1.0f) * 1000.0f));
  auto last = Clock::now();
  auto next = last;
  // Headless, only the frame a screenshot is taken of is drawn: the game's
  // logic, physics, interface and input do not depend on drawing.
  // (Settings "render.headlessDrawsEveryFrame" draws them all, as a check.)
  if (headless && !runtime_.settings().Bool("render.headlessDrawsEveryFrame", false)) render_->SetDrawing(false);
  for (int i = 0; (frames < 0 || i < frames) && !runtime_.quitRequested(); ++i) {
    PumpEvents();
    if (runtime_.quitRequested()) break;
    if (!screenshot.empty() && frames >= 0 && i == frames - 1) {
      render_->SetCaptureFrames(true);
      render_->SetDrawing(true);
    }
    float delta = headlessStep_ ? headlessStep_(runtime_.clock().frameCount) : 1.0f / 60.0f;
    if (!headless) {
      const auto now = Clock::now();
      delta = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    runtime_.Step(delta);
    if (!headless && render_->lastFrameSkipped() && idleWaitMs > 0) {
      SDL_WaitEventTimeout(nullptr, idleWaitMs);
      next = Clock::now();
    } else if (!headless) {
      next += minFrame;
      const auto now = Clock::now();
      if (next > now) std::this_thread::sleep_until(next);
      else next = now;  // running late: no catching up
    }
  }

  if (!screenshot.empty()) {
    // A run that quit before its last frame: the picture is of the scene as it was left.
    if (!render_->drawing()) {
      render_->SetDrawing(true);
      render_->OnRender(runtime_);
    }
    std::string error;
    if (render_->framesDrawn() == 0 || !render_->ReadPixels().SavePng(screenshot, &error)) {
      std::fprintf(stderr, "screwfall: cannot write the screenshot %s: %s\n", screenshot.c_str(),
                   error.empty() ? "no frame was drawn" : error.c_str());
      return 1;
    }
    Log::Write("render: screenshot written to " + screenshot);
  }
  return 0;
}

}  // namespace rt
