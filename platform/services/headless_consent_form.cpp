/*
 * Polls an answer source on each Update while the form is shown, and stays up until the source or
 * a direct call to Answer gives one.
 */
#include "platform/services/headless_consent_form.h"

namespace rt {

void HeadlessConsentForm::Show(std::function<void(ConsentAnswer)> answered) {
  answered_ = std::move(answered);
  showing_ = true;
}

void HeadlessConsentForm::Update() {
  if (!showing_ || !answer_) return;
  if (std::optional<ConsentAnswer> answer = answer_()) Answer(*answer);
}

bool HeadlessConsentForm::Answer(ConsentAnswer answer) {
  if (!showing_) return false;
  showing_ = false;
  // Detached first, so the callback may show the form again.
  auto answered = std::move(answered_);
  answered_ = nullptr;
  if (answered) answered(answer);
  return true;
}

}  // namespace rt
