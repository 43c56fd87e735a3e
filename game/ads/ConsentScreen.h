// The first screen (build index 0, "Consent"): the consent step, the ads
// manager that then lives for the whole run, and the analytics start-up
// check. The app registers it with the other screens; the consent step hands
// over to build index 1.
#pragma once

#include <string>

namespace rt {
class Runtime;
class Settings;
}
struct AD_IDs;
class AdsManager;

constexpr const char* kConsentScreenName = "Consent";

void RegisterConsentScreen(rt::Runtime& runtime);

// The ads manager's screen data from the "ads" settings: identifiers, test
// mode, banner positions and orientation.
void ConfigureAdsManager(AdsManager& manager, const rt::Settings& settings);
