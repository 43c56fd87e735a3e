// The worker of the loading screen: walks along its points in order, turning
// to face the way it goes, and sits down at the toilet at the end.
#pragma once

#include <vector>

#include "platform/core/object.h"

namespace rt {
class Animator;
}

class LoadingCharacter : public rt::ComponentOf<LoadingCharacter> {
 public:
  // --- configured
  rt::Ref<rt::Object> Toilet;
  std::vector<rt::Ref<rt::Object>> points;
  float t = 1;  // walking speed, world units per second (> 0)

  rt::Ref<rt::Animator> _animate;
  int count = 0;      // the point being walked to
  bool walk = true;   // "Walk" not fired yet

  // Starts or continues the walk.
  void Move_It();

  void OnStart() override;

 private:
  void SetDirection(float point1, float point2);
  static float CaluculateTime(rt::Vec3 point1, rt::Vec3 point2);
  void sit();
};
