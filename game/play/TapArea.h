// Keeps a world button's tap circle at least `minDp` across on the screen
// (48 dp: 144 pixels on the 1080-wide phone), whatever scale the level's view
// is drawn at, and never smaller than it was made. Where two such circles
// overlap, the tap goes to the nearer centre (the interface's own rule).
#pragma once

#include "platform/core/object.h"

class TapArea : public rt::ComponentOf<TapArea> {
 public:
  float minDp = 48;

  void OnStart() override;
  void OnUpdate() override;

 private:
  float base_ = 0;
};
