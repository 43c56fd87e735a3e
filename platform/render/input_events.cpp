/*
 * Double-buffers input: pushed events wait in `pending_` until BeginFrame swaps them in, so what a
 * frame reads does not change midway.
 */
#include "platform/render/input_events.h"

#include <algorithm>

namespace rt {

const char* KeyName(Key key) {
  // Indexed by the enum's value, so the names must follow the order of Key exactly; values past
  // the end read as "Unknown".
  static const char* const kNames[] = {
      "Unknown", "Escape", "Enter", "Space", "Backspace", "Tab", "Left", "Right", "Up", "Down",
      "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
      "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
      "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const auto i = static_cast<size_t>(key);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

bool InputQueue::KeyPressed(Key key) const {
  return std::any_of(frame_.keys.begin(), frame_.keys.end(),
                     [key](const KeyEvent& e) { return e.key == key && e.kind == KeyEvent::Press && !e.repeat; });
}

void InputQueue::BeginFrame() {
  frame_ = std::move(pending_);
  // A move only copies plain members, so without this reset a single resize would be reported
  // again every frame.
  pending_ = Batch{};
  for (const PointerEvent& e : frame_.pointers) {
    // The mouse, or the finger that went down first while none was held.
    if (e.id != 0 && pointerHeld_ && e.kind == PointerEvent::Down) continue;
    pointerPosition_ = e.pixel;
    if (e.kind == PointerEvent::Down) pointerHeld_ = true;
    if (e.kind == PointerEvent::Up) pointerHeld_ = false;
  }
}

}  // namespace rt
