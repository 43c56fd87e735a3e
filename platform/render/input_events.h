// Input as the window delivers it, already converted to the renderer's output
// pixels (top-left origin, y down; the same space as RenderContext), queued
// for the frame that follows.
//
// The window loop (rt::App) pushes events between frames; at the start of the
// next frame (InputQueue::OnInput, the first system the app adds) they become
// the frame's events, readable by every system and component until the next
// frame starts. Tests push events and run a frame.
//
//   auto* input = runtime.GetSystem<rt::InputQueue>();
//   for (const rt::PointerEvent& e : input->pointers()) ...
//   if (input->KeyPressed(rt::Key::Escape)) ...
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace rt {

// Mouse (left button) and touch. `id` is 0 for the mouse and 1 + the finger's
// index for touches, so a pointer's Down, Moves and Up share one id.
struct PointerEvent {
  enum Kind { Down, Move, Up };
  Kind kind = Down;
  Vec2 pixel;  // output pixels
  int id = 0;
};

// Mouse wheel or touchpad scroll over `pixel`; positive dy scrolls up (content moves down).
struct ScrollEvent {
  Vec2 pixel;
  float dx = 0, dy = 0;
};

enum class Key {
  Unknown,
  Escape,  // also the phone's back button
  Enter,
  Space,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};

struct KeyEvent {
  enum Kind { Press, Release };
  Kind kind = Press;
  Key key = Key::Unknown;
  bool repeat = false;  // held key auto-repeat
};

// A name for logs and tests ("Escape", "F1", "A", "0").
const char* KeyName(Key key);

class InputQueue : public System {
 public:
  // --- producer side (window loop, tests); takes effect at the next frame
  void Push(const PointerEvent& e) { pending_.pointers.push_back(e); }
  void Push(const ScrollEvent& e) { pending_.scrolls.push_back(e); }
  void Push(const KeyEvent& e) { pending_.keys.push_back(e); }
  // The window was resized (new output size in pixels); handled by the renderer.
  void PushResize(Vec2 outputPixels) { pending_.resized = true, pending_.outputSize = outputPixels; }

  // --- the current frame's events, in arrival order
  const std::vector<PointerEvent>& pointers() const { return frame_.pointers; }
  const std::vector<ScrollEvent>& scrolls() const { return frame_.scrolls; }
  const std::vector<KeyEvent>& keys() const { return frame_.keys; }
  bool resized() const { return frame_.resized; }
  // A press (not a repeat) of `key` this frame.
  bool KeyPressed(Key key) const;

  // Where the mouse or the first finger last was, and whether it is held.
  Vec2 pointerPosition() const { return pointerPosition_; }
  bool pointerHeld() const { return pointerHeld_; }

  void OnInput(Runtime&) override { BeginFrame(); }
  // Makes the pending events the current frame's (OnInput does this).
  void BeginFrame();

 private:
  struct Batch {
    std::vector<PointerEvent> pointers;
    std::vector<ScrollEvent> scrolls;
    std::vector<KeyEvent> keys;
    bool resized = false;
    Vec2 outputSize;
  };
  Batch pending_, frame_;
  Vec2 pointerPosition_;
  bool pointerHeld_ = false;
};

}  // namespace rt
