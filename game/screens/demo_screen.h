// The demo screen opened by the play command until the real screens exist:
// a board with holes, plates on three sorting layers with masked holes (what
// lies below shows through), screws, particle bursts, the worker walking with
// its animator, and a caption with colour runs drawn as an overlay.
#pragma once

namespace rt {
class Runtime;
}

void RegisterDemoScreen(rt::Runtime& runtime);
// Writes what the demo did to the log.
void ReportDemo(rt::Runtime& runtime);
