// The runtime's tween library: creates tweens and advances them once per frame
// on game time (or real time when a tween asks), after routines.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/core/tween.h"

namespace rt {

class Object;

enum class Axis { X, Y, Z };

class Tweens {
 public:
  // World position from where the object is when the tween starts.
  Tween& Move(Object& object, Vec3 to, float duration);
  // One axis of the local position.
  Tween& LocalMove(Object& object, Axis axis, float to, float duration);
  Tween& Scale(Object& object, Vec3 to, float duration);
  // Any float of any living target: `get` is read when the tween starts,
  // `set` receives each value. Sprite fades and image fills build on this.
  Tween& Value(const Living& target, std::function<float()> get, std::function<void(float)> set, float to,
               float duration);

  void Update(const Clock& clock);
  // Stops every tween of the target without running its steps.
  void KillAll(const Living& target);
  size_t count() const;

 private:
  Tween& Add(std::unique_ptr<Tween> t);
  std::vector<std::unique_ptr<Tween>> tweens_;
};

}  // namespace rt
