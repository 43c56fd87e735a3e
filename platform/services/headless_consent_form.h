// The consent form of headless runs: answers on the frame after it is shown
// with the answer its source gives (the settings or a test), or, when the
// source gives none, waits for Answer().
#pragma once

#include <optional>

#include "platform/services/consent_form_presenter.h"

namespace rt {

class HeadlessConsentForm : public ConsentFormPresenter {
 public:
  using AnswerSource = std::function<std::optional<ConsentAnswer>()>;
  explicit HeadlessConsentForm(AnswerSource answer) : answer_(std::move(answer)) {}
  void Show(std::function<void(ConsentAnswer)> answered) override;
  bool showing() const override { return showing_; }
  void Update() override;
  // Test hook: the player presses a button. False when the form is not on screen.
  bool Answer(ConsentAnswer answer);

 private:
  AnswerSource answer_;
  std::function<void(ConsentAnswer)> answered_;
  bool showing_ = false;
};

}  // namespace rt
