// Every screen of the game in build order: the consent screen (0), the splash
// screen (1), "Loading" (2), "MainMenu" (3) and "GamePlay" (4).
#pragma once

namespace rt {
class Runtime;
}

void RegisterScreens(rt::Runtime& runtime);
