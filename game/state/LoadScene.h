// The driver of the loading screen ("Loading"): one frame after the screen
// starts it fills its bar over a fixed time and then opens the screen named
// in GameManager.SceneName.
#pragma once

#include "platform/core/object.h"

namespace rt {
class Image;
}

class LoadScene : public rt::ComponentOf<LoadScene> {
 public:
  // --- configured
  rt::Ref<rt::Image> Loading;
  float Seconds = 2.5f;

  void OnStart() override;

 private:
  rt::Routine Run();
};
