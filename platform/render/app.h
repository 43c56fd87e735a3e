// The window loop: opens the window (or the headless target), adds the input
// queue and the render system to the runtime, turns SDL events into input
// events, and drives Runtime::Step with real time at the display's rate (at
// most settings "render.maxFps"). It is the only place that reads the clock.
//
// Headless (--headless): a fixed 1/60 s step without waiting, for --frames N
// frames (default settings "render.headlessSeconds" worth), drawing nothing
// but the last frame when --screenshot FILE asks for it as a PNG (drawn to an
// offscreen target exactly as a window would); --size WxH sets the headless target (or first window) size;
// --software skips the accelerated renderer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/app_options.h"

namespace rt {

class Runtime;
class RenderSystem;
class InputQueue;

class App {
 public:
  App(Runtime& runtime, AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // False, with a message for the player, when no window can be opened
  // (no display: the message points to --headless) or the flags are wrong.
  bool Open(std::string* error);
  // Runs frames until the runtime quits, the window closes or the frame
  // count is reached; then writes the screenshot if one was asked for.
  // Returns the process exit code.
  int Run();
  // Handles the SDL events waiting now (Run calls it before each frame).
  void PumpEvents();

  RenderSystem* render() const { return render_; }
  InputQueue* input() const { return input_; }
  // The flags App reads, for --help.
  static std::string Usage();
  // Whether a window could be opened at all (a video device is there); without
  // one, `why` says so and points to --headless. Opens nothing that stays.
  static bool DisplayAvailable(std::string* why);

 private:
  Runtime& runtime_;
  AppOptions options_;
  RenderSystem* render_ = nullptr;
  InputQueue* input_ = nullptr;
  std::map<long long, int> fingers_;  // SDL finger id -> pointer id
  bool mouseHeld_ = false;
};

}  // namespace rt
