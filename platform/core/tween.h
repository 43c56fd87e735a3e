// One running tween. Made by Tweens (Move, Scale, Value, ...), then configured
// through the chained setters on the reference it hands back:
//
//   tweens.Move(coin, target, 0.8f).SetEase(rt::Ease::InOutQuad).OnComplete([...] {...});
//
// The reference stays valid until the tween has completed or been killed. A
// tween whose target is destroyed is dropped without running its steps.
#pragma once

#include <functional>

#include "platform/core/ease.h"
#include "platform/core/ref.h"

namespace rt {

class Tween {
 public:
  Tween& SetEase(Ease ease) { ease_ = ease; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
  // Rounds moved positions to whole units.
  Tween& SetSnapping(bool snap) { snapping_ = snap; return *this; }
  // Runs on real time instead of game time.
  Tween& SetRealTime(bool real) { realTime_ = real; return *this; }
  // When the tween starts playing (after its delay).
  Tween& OnStart(std::function<void()> step) { onStart_ = std::move(step); return *this; }
  Tween& OnComplete(std::function<void()> step) { onComplete_ = std::move(step); return *this; }
  // Stops the tween; with complete = true it first jumps to the end and runs its completion step.
  void Kill(bool complete = false);

  bool alive() const { return !dead_; }
  bool snapping() const { return snapping_; }
  float duration() const { return duration_; }
  Living* target() const { return target_.living(); }

 private:
  friend class Tweens;
  Tween(const Living& target, float duration, std::function<void()> begin, std::function<void(float)> apply)
      : target_(&target), duration_(duration), begin_(std::move(begin)), apply_(std::move(apply)) {}
  // Advances by dt; returns false once finished or dropped.
  bool Advance(float dt);
  void Finish();

  RefBase target_;
  float duration_;
  float delay_ = 0;
  float elapsed_ = 0;
  Ease ease_ = kDefaultEase;
  bool snapping_ = false;
  bool realTime_ = false;
  bool begun_ = false;
  bool dead_ = false;
  std::function<void()> begin_;         // captures the start values
  std::function<void(float)> apply_;    // applies eased progress 0..1
  std::function<void()> onStart_;
  std::function<void()> onComplete_;
};

}  // namespace rt
