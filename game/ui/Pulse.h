// A gentle, endless swelling of its object's scale, for whatever should catch
// the eye (the newest level on the map). Runs on game time.
#pragma once

#include "platform/core/object.h"

class Pulse : public rt::ComponentOf<Pulse> {
 public:
  float amount = 0.06f;  // the largest extra scale
  float period = 1.2f;   // seconds for one swell and back

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  double startedAt_ = 0;
};
