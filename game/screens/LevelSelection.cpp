/*
 * Fills a map of level buttons from saved progress and starts the level that is clicked. Enabling
 * the component starts SetData, which reads the unlocked index, dresses the buttons, scrolls to
 * the newest level and, after a short wait, hands two button positions to SetScrew. SetScrew
 * places or flies the pointer and then lets the list scroll. A click goes through Take_Level_Id,
 * which writes the level into the shared GameManager before asking for the gameplay scene. Level
 * indices count from 0 throughout; only the label adds 1.
 */
#include "LevelSelection.h"

#include <algorithm>
#include <cstdio>

#include "game/state/GameManager.h"
#include "game/state/GotoScene.h"
#include "game/state/SaveKeys.h"
#include "game/state/SoundManager.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"

namespace {

// A button without that child is skipped quietly, so callers need not check the layout.
void Show(rt::Object& button, size_t child, bool on) {
  if (rt::Object* c = button.child(child)) c->SetActive(on);
}

}  // namespace

void LevelSelection::OnEnable() { StartRoutine(SetData()); }

// The pointer stays hidden after this until SetScrew activates it again, once the next filling has
// button positions to give it.
void LevelSelection::OnDisable() {
  if (rt::Object* p = Screw_Pointer.get()) {
    runtime().tweens().KillAll(*p);
    p->SetActive(false);
  }
}

rt::Routine LevelSelection::SetData() {
  GameManager* gm = GameManager::Instance.get();
  const LevelType family = gm ? gm->Mode : LevelType::Strips;
  const std::string name = LevelTypeName(family);
  const int buttons = static_cast<int>(LevelButtons.size());
  currentLevel = 0;
  // Without a game manager the count is 0, so every button takes the unavailable branch below. The
  // range check must skip a count of 0, because std::clamp needs its upper bound, count - 1, to be
  // no less than 0.
  const int count = gm ? gm->LevelCount() : 0;
  _unlock = gm ? gm->UnlockedLevel(family) : store().GetInt(SaveKeys::UnlockLevels(family));
  rt::Log::Write("Unlock_Levels" + name + "   " + std::to_string(_unlock));
  // A damaged save must neither lock level 1 nor leave the map without its newest level.
  if (count > 0 && (_unlock < 0 || _unlock >= count)) {
    rt::Log::Write("Unlock_Levels" + name + " " + std::to_string(_unlock) + " is outside the family's levels; showing " +
                   std::to_string(std::clamp(_unlock, 0, count - 1) + 1) + " as the newest");
    // With 20 levels, a saved 25 becomes 19 and a saved -3 becomes 0. The clamped value is used
    // for this filling only and is not written back to the store.
    _unlock = std::clamp(_unlock, 0, count - 1);
  }
  if (rt::Text* t = Title.get()) t->text = name;
  // The player scrolls only once the pointer has landed, on every visit.
  if (rt::ScrollView* s = scrollRect.get()) {
    s->vertical = false;
    s->StopMovement();
  }

  // Just shown: put the list where its layout says before reading positions.
  if (rt::RectTransform* r = object().GetComponent<rt::RectTransform>()) r->SyncTree();

  rt::Ref<LevelSelection> self(this);
  for (int i = 0; i < buttons; ++i) {
    rt::Button* b = LevelButtons[i].get();
    if (!b) continue;
    rt::Object& o = b->object();
    // Handlers of an earlier filling (maybe of the other family) go in every case,
    // so a button beyond this family's count can never start a level.
    while (b->onClick.Remove(this, "level")) {
    }
    // The best result: stars of a win, or the badge of a skip.
    const int best = i < count ? store().GetInt(SaveKeys::Stars(family, i)) : 0;
    // The sign of the saved value picks the mark: 2 shows the star row with two stars gold and one
    // grey, a negative value shows child 6 instead, and 0 hides both.
    Show(o, 5, best > 0);
    Show(o, 6, best < 0);
    if (rt::Object* row = o.child(5))
      for (int k = 0; k < 3; ++k)
        if (rt::Object* star = row->child(static_cast<size_t>(k)))
          if (rt::Image* im = star->GetComponent<rt::Image>())
            im->color = k < best ? rt::Color{1, 0.8f, 0.15f, 1} : rt::Color{0.55f, 0.6f, 0.7f, 0.6f};
    // Skipping the rest of the loop here leaves the button with no "level" handler, since the old
    // ones were just removed and none is added.
    if (i >= count) {
      Show(o, 3, false);
      Show(o, 2, false);
      Show(o, 0, false);
      Show(o, 4, true);
      continue;
    }
    Show(o, 4, false);
    const bool open = i <= _unlock;
    // The handler keeps the index and the open state of this filling, so a later unlock reaches
    // the button only when SetData runs again. It holds a Ref and checks it, as the click may come
    // when the component is gone.
    b->onClick.Add(this, "level", [self, i, open] {
      if (LevelSelection* l = self.get()) l->Take_Level_Id(i, open);
    });
    Show(o, 3, !open);
    Show(o, 2, open);
    Show(o, 0, i == _unlock);
    // True for at most one button. If none matches, currentLevel keeps the 0 set at the start and
    // the list is not scrolled.
    if (i == _unlock) {
      currentLevel = i;
      ScrollTo(i);
    }
    if (rt::Object* label = o.child(2))
      if (rt::Text* t = label->GetComponentInChildren<rt::Text>(true)) t->text = std::to_string(i + 1);
  }

  co_await rt::WaitSeconds{0.2f};

  // Saved indices from an older or damaged save still name a button.
  const int last = std::max(0, buttons - 1);
  int pre = store().GetInt(SaveKeys::PreLevel(family));
  if (pre < 0 || pre > last) {
    rt::Log::Write("Pre_Level" + name + " " + std::to_string(pre) + " is not a level button; using the nearest");
    pre = std::clamp(pre, 0, last);
  }
  // Positions are read only now, after ScrollTo has moved the list. With the pointer last at 3 and
  // level index 5 newest, 3 < 5 makes it fly; 5 is then saved, so the next visit finds 5 < 5 false
  // and places it directly.
  SetScrew(ButtonPosition(pre), ButtonPosition(currentLevel), pre < _unlock);
  store().SetInt(SaveKeys::PreLevel(family), currentLevel);
}

// The index must be within LevelButtons; unlike ButtonPosition, this does not check it.
void LevelSelection::ScrollTo(int index) {
  rt::ScrollView* view = scrollRect.get();
  rt::RectTransform* content = scrollView.get();
  rt::Button* button = LevelButtons[index].get();
  if (!view || !content || !button) return;
  const rt::Object& s = view->object();
  // Both heights are taken in the scroll view's space, so a - b is the button's distance below the
  // content's origin and does not depend on the current scroll. With a = 200 and b = -1300 the
  // content goes to y = 1500 + 1000 = 2500, before KeepInView corrects it.
  const float a = s.InverseTransformPoint(content->object().position().xy()).y;
  const float b = s.InverseTransformPoint(button->object().position().xy()).y;
  const rt::Vec2 at = content->anchoredPosition();
  content->SetAnchoredPosition({at.x, a - b + 1000});
  KeepInView(*view, *content);
  const rt::Vec2 now = content->anchoredPosition();
  char line[128];
  std::snprintf(line, sizeof line, "%s %d (%.1f, %.1f)", LevelTypeName(GameManager::Instance ? GameManager::Instance->Mode : LevelType::Strips), index, now.x, now.y);
  rt::Log::Write(line);
}

// Near either end of the list the scroll above leaves an empty gap in view,
// which the list would spring out of once scrolling is on: keep it inside
// (its top at the view's top when it is shorter than the view).
void LevelSelection::KeepInView(const rt::ScrollView& view, rt::RectTransform& content) {
  const rt::RectTransform* viewport = view.viewport ? view.viewport.get() : view.object().GetComponent<rt::RectTransform>();
  if (!viewport) return;
  const rt::Rect v = viewport->rect(), c = content.rect();
  // The content's top and bottom edges are converted to the viewport's space, so they can be
  // compared with its rectangle directly.
  const float top = content.TransformTo(*viewport, {c.x, c.y + c.h}).y;
  const float bottom = content.TransformTo(*viewport, {c.x, c.y}).y;
  float shift = 0;
  // The height test comes first, so short content is aligned at the top even when its bottom edge
  // is also out of place. For a viewport from -500 to 500, a content top at 300 gives a shift of
  // 200; for tall content, a bottom at -400 gives -100.
  if (top - bottom <= v.h || top < v.y + v.h)
    shift = v.y + v.h - top;
  else if (bottom > v.y)
    shift = v.y - bottom;
  if (shift == 0) return;
  const rt::Vec2 at = content.anchoredPosition();
  content.SetAnchoredPosition({at.x, at.y + shift});
}

// An index out of range or an empty slot yields the zero vector, so SetData can call this even
// when there are no buttons.
rt::Vec3 LevelSelection::ButtonPosition(int index) const {
  if (index < 0 || index >= static_cast<int>(LevelButtons.size())) return {};
  const rt::Button* b = LevelButtons[index].get();
  return b ? b->object().position() : rt::Vec3{};
}

void LevelSelection::SetScrew(rt::Vec3 previous, rt::Vec3 Next, bool val) {
  char line[160];
  std::snprintf(line, sizeof line, "SetScrew (%.2f, %.2f) (%.2f, %.2f) %s", previous.x, previous.y, Next.x, Next.y,
                val ? "true" : "false");
  rt::Log::Write(line);
  rt::Object* pointer = Screw_Pointer.get();
  if (!pointer) return;
  // Ends any earlier flight first, so that it can't keep moving the pointer while this call
  // positions it.
  runtime().tweens().KillAll(*pointer);
  pointer->SetActive(true);
  const rt::Vec3 to{Next.x, Next.y + 1.2f, 0};
  rt::Ref<rt::ScrollView> list = scrollRect;
  if (val) {
    pointer->SetPosition({previous.x, previous.y + 1.2f, 0});
    Show(*pointer, 0, false);
    Show(*pointer, 1, true);
    rt::Ref<rt::Object> p(pointer);
    // Scrolling stays off during the flight because the target is a fixed world point, and a
    // moving list would carry the button away from it. The callback captures Refs rather than
    // this, and checks each before use.
    runtime().tweens().Move(*pointer, to, 1).OnComplete([list, p] {
      if (rt::ScrollView* s = list.get()) s->vertical = true;
      if (rt::Object* o = p.get()) {
        Show(*o, 0, true);
        Show(*o, 1, false);
      }
    });
    return;
  }
  pointer->SetPosition(to);
  Show(*pointer, 0, true);
  Show(*pointer, 1, false);
  if (rt::ScrollView* s = list.get()) s->vertical = true;
}

void LevelSelection::Take_Level_Id(int id, bool isUnlock) {
  if (!isUnlock) {
    rt::Log::Write(std::to_string(id) + "  Lock");
    return;
  }
  GameManager* gm = GameManager::Instance.get();
  // Only a level of the family on show can start.
  if (!gm || id < 0 || id >= gm->LevelCount()) {
    rt::Log::Write(std::to_string(id) + "  not a level of this family");
    return;
  }
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  // The level number must be in the manager before the scene is requested. It is the zero-based
  // id: the button labelled 5 stores 4.
  gm->LevelNo = id;
  gm->LevelTemplate.clear();
  if (GotoScene* g = Scene.get()) g->SceneName("GamePlay");
  rt::Log::Write(std::to_string(id));
}

void LevelSelection::LevelSelection_Scene(bool val) {
  if (SoundManager* s = SoundManager::Instance.get()) s->PlaySingleSound(0, false);
  if (rt::Object* p = Level_Panel.get()) p->SetActive(val);
}

void LevelSelection::Shop(bool val) {
  if (GameManager* gm = GameManager::Instance.get()) gm->Shop_Check(val);
}
