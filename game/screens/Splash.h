// The driver of the splash screen: one frame after the screen starts it fills
// its bar over a fixed time and then opens `First_Scene`.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace rt {
class Image;
}

class Splash : public rt::ComponentOf<Splash> {
 public:
  // --- configured
  rt::Ref<rt::Image> Loading;
  std::string First_Scene = "MainMenu";
  float Seconds = 6;

  void OnStart() override;

 private:
  rt::Routine Run();
};
