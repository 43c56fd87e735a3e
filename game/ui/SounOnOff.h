// The two toggle buttons of the settings panel, for sound effects and music,
// each with an off mark that shows while its switch is off. The stored
// switches are the truth; every new panel reads them when it starts.
#pragma once

#include "platform/core/object.h"

namespace rt {
class Button;
}

class SounOnOff : public rt::ComponentOf<SounOnOff> {
 public:
  // --- configured
  rt::Ref<rt::Object> S_Cancel;
  rt::Ref<rt::Button> Sound;
  rt::Ref<rt::Object> M_Cancel;
  rt::Ref<rt::Button> Music;

  bool s_val = true;  // effects are on
  bool m_val = true;  // music is on

  // Button handlers. Switching effects off clicks; switching them on is silent.
  void SoundOnOff();
  void MusicOnOff();
  // Store a switch and update its mark.
  void SoundsSet(bool val);
  void MusicSet(bool val);

  void OnStart() override;
};
