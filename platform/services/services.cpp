#include "platform/services/services.h"

#include "platform/services/ad_network_client.h"
#include "platform/services/analytics_client.h"
#include "platform/services/consent_client.h"

namespace rt {

void AddServiceClients(Runtime& runtime) {
  AdNetworkClient::Get(runtime);
  ConsentClient::Get(runtime);
  AnalyticsClient::Get(runtime);
}

}  // namespace rt
