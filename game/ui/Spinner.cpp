/*
 * Turns the object each frame by the real time since its previous update, times the speed.
 */
#include "Spinner.h"

#include <cmath>

#include "platform/core/clock.h"

void Spinner::OnUpdate() {
  const double now = time().realTime;
  // The first update has no earlier time to measure from, so it only records one.
  if (last_ >= 0) {
    const float turned = static_cast<float>(now - last_) * degreesPerSecond;
    // The remainder keeps the angle within one turn, where a float stays precise.
    object().SetLocalRotation(std::fmod(object().localRotation() - turned, 360.0f));  // clockwise
  }
  last_ = now;
}
