// Whether the game's window has the input focus and whether it is minimised,
// read from the window itself; false when there is no window (headless).
#pragma once

namespace rt {

class Runtime;

struct WindowState {
  bool focused = true;
  bool minimized = false;
};

bool ReadWindowState(Runtime& runtime, WindowState* state);

}  // namespace rt
