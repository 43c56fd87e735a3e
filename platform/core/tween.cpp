/*
 * Steps one tween through its delay, its start and its eased progress to the end. Finish marks it
 * dead before any step runs, so a Kill from inside those steps returns at once.
 */
#include "platform/core/tween.h"

#include <algorithm>

namespace rt {

void Tween::Kill(bool complete) {
  if (dead_) return;
  if (complete && target_.living()) {
    if (!begun_) {
      begun_ = true;
      if (begin_) begin_();
      if (onStart_) onStart_();
    }
    Finish();
    return;
  }
  dead_ = true;
}

void Tween::Finish() {
  dead_ = true;
  apply_(Evaluate(ease_, 1.0f));
  if (onComplete_) {
    auto step = std::move(onComplete_);
    step();
  }
}

bool Tween::Advance(float dt) {
  if (dead_) return false;
  if (!target_.living()) {
    dead_ = true;
    return false;
  }
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return true;
    // With delay_ 0.1 and dt 0.25, delay_ drops to -0.15 and the tween plays its first 0.15
    // seconds in this frame.
    dt = -delay_;  // what is left of this frame after the delay
    delay_ = 0;
  }
  if (!begun_) {
    begun_ = true;
    if (begin_) begin_();
    if (onStart_) onStart_();
    if (dead_ || !target_.living()) return false;  // killed by its start step
  }
  elapsed_ += dt;
  // A duration of zero or less ends here, which also keeps the division below from dividing by
  // zero.
  if (duration_ <= 0 || elapsed_ + 1e-5f >= duration_) {
    Finish();
    return false;
  }
  apply_(Evaluate(ease_, elapsed_ / duration_));
  return true;
}

}  // namespace rt
