// The consent form of the window: a centred card over the first screen with
// a short text and the Accept and Decline buttons; taps come from the input
// queue, and a transparent interface layer keeps them from the screen below.
#pragma once

#include <map>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/services/consent_form_presenter.h"
#include "platform/services/tap_blocker.h"

namespace rt {

class Runtime;
class RenderContext;

class DrawnConsentForm : public ConsentFormPresenter {
 public:
  explicit DrawnConsentForm(Runtime& runtime);
  ~DrawnConsentForm() override;

  void Show(std::function<void(ConsentAnswer)> answered) override;
  bool showing() const override { return showing_; }
  void Update() override;

  // The buttons, in output pixels.
  Rect acceptRect() const;
  Rect declineRect() const;

  static constexpr int kOverlayOrder = 1000;

 private:
  void Draw(RenderContext& ctx) const;
  void Answer(ConsentAnswer answer);
  Rect Card() const;
  float Unit() const;

  Runtime& runtime_;
  Living overlayOwner_;
  TapBlocker blocker_;
  std::function<void(ConsentAnswer)> answered_;
  std::map<int, int> pressed_;  // pointer id -> 1 accept, 2 decline, 0 neither
  bool showing_ = false;
};

// On a window, the player answers the consent form on the drawn card; a
// headless target keeps the form that answers from the settings.
bool UseDrawnConsentForm(Runtime& runtime);

}  // namespace rt
