// Where the interface meets the render system: the overlay that draws the
// canvases, the camera used to place them, the screen size, and drawing a
// prepared list of elements.
#pragma once

#include <vector>

#include "platform/ui/ui_system.h"

namespace rt {

class RenderContext;
class Runtime;

// Joins `ui` to the runtime's render system when there is one: registers the
// interface overlay, feeds the device's screen size from the output and the
// camera's pixel-to-world mapping. False (nothing done) without a renderer.
bool HookUiToRenderer(Runtime& runtime, UiSystem& ui, const Living& owner);
// Draws the elements in order, with their clips.
void DrawUiList(RenderContext& ctx, const std::vector<UiSystem::Element>& list);

}  // namespace rt
