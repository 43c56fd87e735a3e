// The interface part of the demo screen: a card with every widget working
// (text with a colour run, a radial fill driven by a slider, buttons with
// sounds, a disabled button and the one that unlocks it, a scroll list whose
// scrolling is switched on by code, and a three-page swipe menu with its page
// bar). The card closes with its close button or Escape and opens again from
// the "Widgets" button in the corner.
#pragma once

namespace rt {
class Runtime;
}

// Adds the widgets' canvas to the screen being built.
void AddDemoWidgets(rt::Runtime& runtime);
