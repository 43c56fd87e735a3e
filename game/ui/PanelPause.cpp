/*
 * Takes a time hold under the panel's name when enabled and releases it when disabled.
 */
#include "PanelPause.h"

#include "platform/core/runtime.h"

void PanelPause::OnEnable() { hold_.Take(runtime(), "panel " + object().name()); }

void PanelPause::OnDisable() { hold_.Release(); }
