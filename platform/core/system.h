// A service that the runtime calls at fixed points of every frame (physics,
// input, drawing, audio). Systems are owned by the runtime and outlive every
// object; components find them with Runtime::GetSystem<T>().
#pragma once

namespace rt {

class Runtime;

class System {
 public:
  virtual ~System() = default;
  virtual void OnInput(Runtime&) {}    // first: input events become taps and drags
  virtual void OnPhysics(Runtime&) {}  // fixed steps and contact delivery, before the per-frame steps
  virtual void OnLate(Runtime&) {}     // after per-frame steps, routines and tweens
  virtual void OnRender(Runtime&) {}   // last: drawing
  virtual void OnScreenUnloaded(Runtime&) {}
};

}  // namespace rt
