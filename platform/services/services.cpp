#include "platform/services/services.h"

#include "platform/services/ad_network_client.h"
#include "platform/services/analytics_client.h"
#include "platform/services/consent_client.h"
#include "platform/services/drawn_ad_presenter.h"
#include "platform/services/drawn_consent_form.h"

namespace rt {

void AddServiceClients(Runtime& runtime) {
  AdNetworkClient::Get(runtime);
  ConsentClient::Get(runtime);
  AnalyticsClient::Get(runtime);
  UseDrawnAdPresenter(runtime);  // when there is something to draw on
  UseDrawnConsentForm(runtime);  // on a window
}

}  // namespace rt
