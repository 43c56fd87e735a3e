// Turns its object steadily while it is shown: the "please wait" wheel of a
// screen that waits on a service. It runs on real time, so it turns also
// while game time stands still.
#pragma once

#include "platform/core/object.h"

class Spinner : public rt::ComponentOf<Spinner> {
 public:
  float degreesPerSecond = 270;

  void OnUpdate() override;

 private:
  double last_ = -1;
};
