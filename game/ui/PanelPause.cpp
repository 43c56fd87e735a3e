#include "PanelPause.h"

#include "platform/core/runtime.h"

void PanelPause::OnEnable() { runtime().SetTimeScale(0); }

void PanelPause::OnDisable() {
  for (PanelPause* p : runtime().FindComponents<PanelPause>())
    if (p != this && p->isActiveAndEnabled()) return;  // another pausing panel is still open
  runtime().SetTimeScale(1);
}
