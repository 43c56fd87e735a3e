// Drives the frame loop with a fixed real-time step, without a window: every
// test runs through it, so tests are deterministic and take milliseconds.
#pragma once

#include <functional>

namespace rt {

class Runtime;

class HeadlessDriver {
 public:
  explicit HeadlessDriver(Runtime& runtime, float step = 1.0f / 60.0f) : runtime_(runtime), step_(step) {}

  void Frame();
  void Frames(int count);
  // Runs frames until `seconds` of real time have passed.
  void RunFor(float seconds);
  // Runs frames until `done` holds (checked after each frame) or `maxSeconds`
  // of real time pass. True when the condition was met.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 60.0f);

  float step() const { return step_; }

 private:
  Runtime& runtime_;
  float step_;
};

}  // namespace rt
