// A small screen that exercises the frame loop until the real screens exist:
// spinners turned by tweens, a routine that waits, a delayed call.
#pragma once

namespace rt {
class Runtime;
}

void RegisterDemoScreen(rt::Runtime& runtime);
// Prints what the demo did.
void ReportDemo(rt::Runtime& runtime);
