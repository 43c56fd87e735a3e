// Adds the simulated ad network, consent and analytics clients to a runtime
// (each only once). The app calls it before loading its first screen.
#pragma once

namespace rt {

class Runtime;

void AddServiceClients(Runtime& runtime);

}  // namespace rt
