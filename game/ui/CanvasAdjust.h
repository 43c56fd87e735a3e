// Chooses, every frame, how its canvas scales with the screen's shape: the
// canvas scaler's width-or-height match (0 follows the width, 1 the height)
// is picked from a few configured values by thresholds on the screen size.
//
//   IOs false: h <= 800 -> Min, else Max.
//   IOs true:  h > 2000 and w > 1500 -> Max; else with Other: h > 800 -> Min,
//              h <= 800 -> Other_val; else Min.
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class CanvasScaler;
}

class CanvasAdjust : public rt::ComponentOf<CanvasAdjust> {
 public:
  // --- configured
  float Min = 0;
  float Max = 0.5f;
  bool IOs = false;
  float Other_val = 0;
  bool Other = false;

  rt::Ref<rt::CanvasScaler> canv;

  // The match factor for a screen of w x h pixels.
  float Choose(float w, float h) const;

  void OnEnable() override;
  void OnStart() override;
  void OnUpdate() override;

 private:
  void Adjust();
};
