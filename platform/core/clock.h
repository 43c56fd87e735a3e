// The frame loop's one clock. The runtime fills it each frame from the real
// time step it is handed (by the window loop or the headless driver); game code
// reads it and never asks the system for the time.
#pragma once

#include <cstdint>

namespace rt {

struct Clock {
  float deltaTime = 0;          // game time of this frame (scaled)
  float unscaledDeltaTime = 0;  // real time of this frame
  double time = 0;              // game time since the runtime started
  double realTime = 0;          // real time since the runtime started
  float timeScale = 1;          // 0 stops game time: waits, delayed calls, tweens, physics
  uint64_t frameCount = 0;      // frames completed
  float fixedDeltaTime = 1.0f / 60.0f;  // physics step
  float maxDeltaTime = 0.1f;    // a longer frame is treated as this long
};

// Comparisons of accumulated times allow for float steps (1/60 s is not exact).
constexpr double kTimeEpsilon = 1e-5;

}  // namespace rt
