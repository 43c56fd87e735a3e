/*
 * Runs the consent flow on a queue of timed callbacks: requests only queue work, and OnInput runs
 * it once real time reaches the due moment. Update settles the status first, because only a
 * Required status leads to the form. A choice made on the form moves the status to Obtained and
 * goes to the store file, from which the constructor restores it in a later run.
 */
#include "platform/services/consent_client.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/services/headless_consent_form.h"

namespace rt {

namespace {
std::optional<ConsentAnswer> AnswerFromName(const std::string& name) {
  if (name == "accept") return ConsentAnswer::Accept;
  if (name == "decline") return ConsentAnswer::Decline;
  if (name == "dismiss") return ConsentAnswer::Dismiss;
  return std::nullopt;  // "wait": the form stays until it is answered
}
}  // namespace

ConsentClient::ConsentClient(Runtime& runtime) : runtime_(runtime) {
  // The lambda reads script_ when the form asks for an answer, not here, so a script set after
  // construction still counts.
  form_ = std::make_unique<HeadlessConsentForm>([this]() -> std::optional<ConsentAnswer> {
    if (script_.answer) return script_.answer;
    return AnswerFromName(runtime_.settings().String("consent.answer", "accept"));
  });
  // Without a data folder storeFile_ stays empty, and Recall, Keep and Forget then touch no file.
  if (!runtime_.dataDir().empty()) storeFile_ = runtime_.dataDir() + "/" + runtime_.settings().String("consent.file", "consent.txt");
  if (runtime_.settings().Bool("consent.reset", false)) Forget();
  Recall();
}

// The answer is kept in a file of its own, one line: "accept" or "decline".
void ConsentClient::Recall() {
  if (storeFile_.empty()) return;
  std::ifstream in(storeFile_);
  std::string answer;
  if (!in || !(in >> answer)) return;
  if (answer != "accept" && answer != "decline") {
    Log::Write("Consent: the kept answer in " + storeFile_ + " is unreadable; the form will ask again");
    return;
  }
  status_ = ConsentStatus::Obtained;
  given_ = answer == "accept";
}

void ConsentClient::Keep() {
  if (storeFile_.empty()) return;
  // Writing to a second file and renaming it keeps the previous answer intact when the write
  // fails. The inner block closes the stream before the rename.
  const std::string temp = storeFile_ + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << (given_ ? "accept" : "decline") << "\n";
    if (!out.flush()) {
      Log::Write("Consent: cannot keep the answer in " + storeFile_);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, storeFile_, ec);
  if (ec) Log::Write("Consent: cannot keep the answer in " + storeFile_);
}

void ConsentClient::Forget() {
  status_ = ConsentStatus::Unknown;
  given_ = false;
  if (storeFile_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(storeFile_, ec);
}

ConsentClient::~ConsentClient() = default;

ConsentClient& ConsentClient::Get(Runtime& runtime) {
  if (auto* c = runtime.GetSystem<ConsentClient>()) return *c;
  return *runtime.AddSystem(std::make_unique<ConsentClient>(runtime));
}

void ConsentClient::SetForm(std::unique_ptr<ConsentFormPresenter> form) {
  // A null form is ignored, so form_ can be used without a check.
  if (form) form_ = std::move(form);
}

std::string ConsentClient::Outcome(const std::optional<std::string>& scripted, const char* key) const {
  // A scripted empty string still overrides the setting, which lets a test force success where the
  // settings name an error.
  return scripted ? *scripted : runtime_.settings().String(key);
}

void ConsentClient::Later(float seconds, std::function<void()> callback) {
  pending_.Add(runtime_.clock().realTime + seconds, std::move(callback));
}

void ConsentClient::Update(const ConsentRequestParameters& request, Callback done) {
  ++updates_;
  lastRequest_ = request;
  Later(runtime_.settings().Float("consent.updateSeconds", 0.3f), [this, done = std::move(done)] {
    FormError error;
    // Being offline wins over a configured update error. Either failure leaves status_ as it was.
    if (runtime_.reachability() == NetworkReachability::NotReachable) {
      error = {2, runtime_.settings().String("consent.networkErrorMessage", "Network error.")};
    } else if (std::string text = Outcome(script_.updateError, "consent.updateError"); !text.empty()) {
      error = {1, text};
    } else {
      // With region "EEA" an Obtained status stays Obtained and any other becomes Required;
      // elsewhere even Obtained turns into NotRequired.
      const bool required = Outcome(script_.region, "consent.region") == "EEA";
      if (!required)
        status_ = ConsentStatus::NotRequired;
      else if (status_ != ConsentStatus::Obtained)
        status_ = ConsentStatus::Required;
      if (done) done(nullptr);
      return;
    }
    // The error lives in this lambda, so the callback must copy whatever it wants to keep.
    if (done) done(&error);
  });
}

void ConsentClient::LoadAndShowConsentFormIfRequired(Callback dismissed) {
  if (status_ != ConsentStatus::Required) {
    // Queued even with no delay, so the caller never gets its callback from inside this call.
    Later(0, [dismissed = std::move(dismissed)] {
      if (dismissed) dismissed(nullptr);
    });
    return;
  }
  Later(runtime_.settings().Float("consent.formSeconds", 0.2f), [this, dismissed = std::move(dismissed)] {
    if (std::string text = Outcome(script_.formError, "consent.formError"); !text.empty()) {
      FormError error{3, text};
      if (dismissed) dismissed(&error);
      return;
    }
    ++formsShown_;
    form_->Show([this, dismissed](ConsentAnswer answer) {
      if (answer != ConsentAnswer::Dismiss) {
        status_ = ConsentStatus::Obtained;
        given_ = answer == ConsentAnswer::Accept;
        Keep();  // asked once: later runs go on without the form
      }
      Later(0, [dismissed] {
        if (dismissed) dismissed(nullptr);
      });
    });
  });
}

void ConsentClient::OnInput(Runtime& runtime) {
  form_->Update();
  // TakeDue hands over a separate list, so a callback may queue more work without disturbing this
  // loop; that work waits for the next step.
  for (auto& callback : pending_.TakeDue(runtime.clock().realTime)) callback();
}

}  // namespace rt
