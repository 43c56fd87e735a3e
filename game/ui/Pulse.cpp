/*
 * Drives the scale from the time since enabling, so each showing starts at normal size.
 */
#include "Pulse.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"

void Pulse::OnEnable() { startedAt_ = time().time; }

void Pulse::OnUpdate() {
  const double t = (time().time - startedAt_) / std::max(0.05f, period);
  // The cosine term runs from 0 to 1 and back: with amount 0.06 the scale is 1 at t = 0, 1.06 at t
  // = 0.5 and 1 again at t = 1.
  const float s = 1 + amount * static_cast<float>(0.5 - 0.5 * std::cos(t * 2 * 3.14159265358979));
  object().SetLocalScale({s, s, 1});
}

void Pulse::OnDisable() { object().SetLocalScale({1, 1, 1}); }
