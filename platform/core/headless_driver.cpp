/*
 * Advances the runtime by one fixed step per frame and turns lengths in seconds into whole numbers
 * of frames.
 */
#include "platform/core/headless_driver.h"

#include <cmath>

#include "platform/core/runtime.h"

namespace rt {

void HeadlessDriver::Frame() { runtime_.Step(step_); }

void HeadlessDriver::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// The small subtraction absorbs float error: 1 s at 1/60 gives 60 frames, not 61.
void HeadlessDriver::RunFor(float seconds) { Frames(static_cast<int>(std::ceil(seconds / step_ - 1e-4f))); }

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  const int limit = static_cast<int>(std::ceil(maxSeconds / step_));
  for (int i = 0; i < limit; ++i) {
    Frame();
    if (done()) return true;
  }
  return false;
}

}  // namespace rt
