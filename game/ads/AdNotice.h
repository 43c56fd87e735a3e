// A short message to the player from the ads ("No video right now, try again
// soon"): a dark pill low on the screen, above the bottom banner, for a few
// seconds of real time (so it also fades while game time stands still). It
// takes no taps. It lives on its own canvas, kept across screens.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace rt {
class Object;
class Runtime;
class Text;
}  // namespace rt

class AdNotice : public rt::ComponentOf<AdNotice> {
 public:
  static constexpr float kSeconds = 2.5f;  // real time on screen

  rt::Ref<rt::Object> Pill;
  rt::Ref<rt::Text> Label;

  // Shows `text` (again from the start when a message is up).
  void Show(const std::string& text);
  bool showing() const;
  std::string text() const;

  static AdNotice* Build(rt::Runtime& rt);

 private:
  rt::Routine HideLater(uint64_t shown);
  uint64_t shown_ = 0;
};
