/*
 * Highlights a page's button by scaling it and switches on its wheel. Button taps (OnPenal) and
 * the swipe menu's event both go through menu, which uses previous, a 0-based index, to undo the
 * last highlight. The event is listened to only between OnEnable and OnDisable.
 */
#include "CurrentMenu.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/ui/swipe_menu.h"

void CurrentMenu::OnEnable() {
  if (rt::SwipeMenu* m = Menu.get()) m->onPageChangeStarted.Add(this, &CurrentMenu::menu);
  // Only page 1's wheel runs, whatever was left on.
  for (size_t k = 1; k < Spins.size(); ++k) SetSpin(static_cast<int>(k), false);
  // Called directly, so page 1 is highlighted even when Menu is unset.
  menu(1);
  if (rt::SwipeMenu* m = Menu.get()) m->JumpToPage(1);
}

void CurrentMenu::OnDisable() {
  if (rt::SwipeMenu* m = Menu.get()) m->onPageChangeStarted.Remove(this, &CurrentMenu::menu);
}

void CurrentMenu::Scale(int index, float to) {
  if (index < 0 || index >= static_cast<int>(Buttons.size())) return;
  if (rt::Object* b = Buttons[index].get()) runtime().tweens().Scale(*b, {to, to, 0}, 0.2f);
}

void CurrentMenu::SetSpin(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(Spins.size())) return;
  if (rt::Component* s = Spins[index].get()) s->SetEnabled(on);
}

void CurrentMenu::menu(int i) {
  rt::Log::Write("   " + std::to_string(i));
  if (i < 1 || i > static_cast<int>(Buttons.size())) {
    rt::Log::Write("CurrentMenu: no page " + std::to_string(i));
    return;
  }
  // The old page is undone first: if page i is already current, its wheel still ends up enabled.
  Scale(previous, 0.7f);
  SetSpin(previous, false);
  SetSpin(i - 1, true);
  Scale(i - 1, 0.9f);
  previous = i - 1;
}

void CurrentMenu::OnPenal(int i) {
  menu(i);
  if (rt::SwipeMenu* m = Menu.get()) m->MoveToPage(i);
}
