// Adds the simulated ad network, consent and analytics clients to a runtime
// (each only once), with the drawn ad presenter when the runtime has a render
// system and the drawn consent form on a window. The app calls it once its
// window is open, before the first screen loads.
#pragma once

namespace rt {

class Runtime;

void AddServiceClients(Runtime& runtime);

}  // namespace rt
