// Draws the simulated notch and home bar of "device.safeArea" over every
// screen (a black band over the top inset, a darkened band with a pill over
// the bottom one), so a desktop window or a headless screenshot shows what a
// notched phone would hide. Made once by the command line when
// "device.safeArea.show" is true; kept across screens. Takes no taps.
#pragma once

#include "platform/core/object.h"

namespace rt {
class Runtime;
}

class NotchPreview : public rt::ComponentOf<NotchPreview> {
 public:
  rt::Ref<rt::Object> Top, Bottom;

  // The kept overlay, when "device.safeArea.show" asks for it.
  static void CreateIfAsked(rt::Runtime& runtime);

  void OnEnable() override { Fit(); }
  void OnUpdate() override { Fit(); }

 private:
  void Fit();
};
