// The game's runtime, for the functions the page calls (web_hooks.cpp) and
// the test's debug hook: found through the game-wide objects, null before
// the game has made them.
#pragma once

namespace rt {
class Runtime;
}

rt::Runtime* PageRuntime();
