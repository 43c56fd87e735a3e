// The simulated user-consent client of the ad network: updates the consent
// information for a request, loads and shows the consent form when the
// player's region requires one, and tells whether ads may be requested.
// Behaviour comes from the "consent" settings (region, errors, answer,
// latencies) and, in tests, from script(). Callbacks arrive on the frame
// loop, in the client's per-frame step.
//
// Like a real consent client it keeps the player's answer (accept or decline)
// across runs, in a small file of its own in the data folder
// ("consent.file"), and does not show the form again; the setting
// "consent.reset" forgets it at start. A dismissed form keeps nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/services/delayed_callbacks.h"
#include "platform/services/consent_form_presenter.h"

namespace rt {

class Runtime;

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int errorCode = 0;
  std::string message;
};

// Outcomes a test sets instead of the settings; unset fields fall back to them.
struct ConsentScript {
  std::optional<std::string> region;       // "EEA" requires consent, anything else does not
  std::optional<std::string> updateError;  // non-empty: the information update fails with this text
  std::optional<std::string> formError;    // non-empty: the form fails to load with this text
  std::optional<ConsentAnswer> answer;     // the player's answer to the form
};

class ConsentClient : public System {
 public:
  using Callback = std::function<void(const FormError* error)>;  // no error: null

  explicit ConsentClient(Runtime& runtime);
  ~ConsentClient() override;
  static ConsentClient& Get(Runtime& runtime);

  void Update(const ConsentRequestParameters& request, Callback done);
  // Calls `dismissed` when the form has been answered, or at once (next step) when none is needed.
  void LoadAndShowConsentFormIfRequired(Callback dismissed);
  // Consent is not required, or the player answered the form (a decline still
  // allows ads, without personalisation). A dismissed form leaves it false.
  bool CanRequestAds() const { return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained; }
  ConsentStatus consentStatus() const { return status_; }
  // The player accepted personalised ads.
  bool consentGiven() const { return given_; }

  ConsentScript& script() { return script_; }
  ConsentFormPresenter& form() { return *form_; }
  void SetForm(std::unique_ptr<ConsentFormPresenter> form);
  int updateRequests() const { return updates_; }
  int formsShown() const { return formsShown_; }
  const std::optional<ConsentRequestParameters>& lastRequest() const { return lastRequest_; }

  void OnInput(Runtime& runtime) override;

  // Forgets the kept answer (the next update asks again where consent is required).
  void Forget();

 private:
  void Recall();
  void Keep();
  void Later(float seconds, std::function<void()> callback);
  std::string Outcome(const std::optional<std::string>& scripted, const char* key) const;

  Runtime& runtime_;
  std::string storeFile_;  // the kept answer; empty without a data folder
  ConsentScript script_;
  std::unique_ptr<ConsentFormPresenter> form_;
  DelayedCallbacks pending_;
  std::optional<ConsentRequestParameters> lastRequest_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool given_ = false;
  int updates_ = 0;
  int formsShown_ = 0;
};

}  // namespace rt
