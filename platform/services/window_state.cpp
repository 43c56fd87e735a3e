/*
 * Reads the focus and minimised flags of the render system's window from SDL. Without a window
 * ReadWindowState returns false and leaves `*state` as the caller set it.
 */
#include "platform/services/window_state.h"

#include <SDL.h>

#include "platform/core/runtime.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_system.h"

namespace rt {

bool ReadWindowState(Runtime& runtime, WindowState* state) {
  RenderSystem* render = runtime.GetSystem<RenderSystem>();
  if (!render || render->headless() || !render->backend().window()) return false;
  const Uint32 flags = SDL_GetWindowFlags(render->backend().window());
  state->focused = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  state->minimized = (flags & SDL_WINDOW_MINIMIZED) != 0;
  return true;
}

}  // namespace rt
