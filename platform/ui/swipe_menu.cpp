/*
 * Slides a row of pages so that one fills the view. The menu is at rest, dragging or moving; in
 * the last two offset_ holds the content's x, and at rest the x follows from current_. Drag steps
 * and OnUpdate only work out offset_, and Layout writes it to the content. current_ becomes the
 * target as soon as a move starts, and 0 means no page has been chosen yet.
 */
#include "platform/ui/swipe_menu.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/ease.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/ui/rect_transform.h"

namespace rt {

int SwipeMenu::pageCount() const {
  const RectTransform* c = content.get();
  if (!c) return 0;
  int n = 0;
  for (size_t i = 0; i < c->object().childCount(); ++i)
    if (c->object().child(i)->activeSelf()) ++n;
  return n;
}

// Without pages this gives 1, so a chosen page is never 0.
int SwipeMenu::Clamp(int page) const { return std::clamp(page, 1, std::max(1, pageCount())); }

float SwipeMenu::PageWidth() const {
  const RectTransform* r = GetComponent<RectTransform>();
  return r ? r->size().x : 0;
}

void SwipeMenu::Layout() {
  RectTransform* c = content.get();
  if (!c) return;
  const float w = PageWidth();
  const int n = pageCount();
  // The content runs left to right from the view's left edge, one view-wide page after another.
  if (!(c->anchorMin() == Vec2{0, 0}) || !(c->anchorMax() == Vec2{0, 1})) c->SetAnchors({0, 0}, {0, 1});
  if (!(c->pivot() == Vec2{0, 0.5f})) c->SetPivot({0, 0.5f});
  if (!(c->sizeDelta() == Vec2{w * n, 0})) c->SetSizeDelta({w * n, 0});
  int index = 0;
  for (size_t i = 0; i < c->object().childCount(); ++i) {
    Object* page = c->object().child(i);
    if (!page->activeSelf()) continue;
    if (auto* r = page->GetComponent<RectTransform>()) {
      if (!(r->anchorMin() == Vec2{0, 0}) || !(r->anchorMax() == Vec2{0, 1})) r->SetAnchors({0, 0}, {0, 1});
      if (!(r->pivot() == Vec2{0, 0.5f})) r->SetPivot({0, 0.5f});
      if (!(r->sizeDelta() == Vec2{w, 0})) r->SetSizeDelta({w, 0});
      if (!(r->anchoredPosition() == Vec2{index * w, 0})) r->SetAnchoredPosition({index * w, 0});
    }
    // Hidden pages take no slot: with the second of three inactive, the third moves up to x = w.
    ++index;
  }
  // With a width of 400, page 3 rests at -800.
  const float x = dragging_ || moving_ ? offset_ : PagePosition(current_);
  const Vec2 at = c->anchoredPosition();
  if (at.x != x || at.y != 0) c->SetAnchoredPosition({x, 0});
}

void SwipeMenu::JumpToPage(int page) {
  current_ = Clamp(page);
  moving_ = dragging_ = false;
  Layout();
}

void SwipeMenu::StartMove(int page, bool raise) {
  const int target = Clamp(page);
  const bool changes = target != current_;
  const RectTransform* c = content.get();
  // Starting from where the content is now lets a drag or an unfinished move run on without a
  // jump.
  moveFrom_ = c ? c->anchoredPosition().x : PagePosition(target);
  offset_ = moveFrom_;
  moveTime_ = 0;
  current_ = target;
  moving_ = true;
  // Raised last, so a handler sees the new page and may itself call JumpToPage or MoveToPage.
  // Sliding back to the same page raises no start, but OnUpdate still raises the end.
  if (raise && changes) onPageChangeStarted.Invoke(target);
}

void SwipeMenu::MoveToPage(int page) {
  if (!content) return;
  dragging_ = false;
  StartMove(page, true);
}

void SwipeMenu::OnBeginDrag(const PointerData& p) {
  const RectTransform* view = GetComponent<RectTransform>();
  if (!view || !content) return;
  dragging_ = true;
  // A move caught by the finger raises no end event here; the release starts a new move.
  moving_ = false;
  dragStartX_ = lastX_ = view->PixelToLocal(p.pixel).x;
  contentStartX_ = offset_ = content->anchoredPosition().x;
  lastTime_ = time().realTime;
  flick_ = 0;
}

void SwipeMenu::OnDrag(const PointerData& p) {
  const RectTransform* view = GetComponent<RectTransform>();
  if (!dragging_ || !view) return;
  const float x = view->PixelToLocal(p.pixel).x;
  float pos = contentStartX_ + (x - dragStartX_);
  // Past the first or the last page the content follows the finger only half way.
  const float first = PagePosition(1), last = PagePosition(std::max(1, pageCount()));
  // On page 1, dragging 100 to the right shows as 50.
  if (pos > first) pos = first + (pos - first) * 0.5f;
  if (pos < last) pos = last + (pos - last) * 0.5f;
  offset_ = pos;
  const double now = time().realTime;
  // Events at the same instant would divide by zero; lastX_ stays, so their distance counts in the
  // next step.
  if (now > lastTime_ + 1e-6) {
    flick_ = static_cast<float>((x - lastX_) / (now - lastTime_));
    lastX_ = x;
    lastTime_ = now;
  }
  Layout();
}

void SwipeMenu::OnEndDrag(const PointerData&) {
  if (!dragging_) return;
  dragging_ = false;
  const float w = PageWidth();
  const float moved = offset_ - PagePosition(current_);  // > 0: dragged right, towards the previous page
  const float fraction = settings().Float("ui.swipeMenu.swipeFraction", 0.15f);
  const float flickSpeed = settings().Float("ui.swipeMenu.flickSpeed", 1.5f);
  // A flick counts only while the finger is still moving when it lifts.
  const bool fresh = time().realTime - lastTime_ < 0.1;
  int target = current_;
  if (w > 0) {
    // With a width of 400 and the default settings, a page turns after more than 60 units, or by a
    // flick above 600 units a second. The flick must agree with the side the content is on, so
    // flicking back cancels the swipe. StartMove clamps a target beyond either end.
    if (moved < -fraction * w || (fresh && flick_ < -flickSpeed * w && moved < 0))
      target = current_ + 1;
    else if (moved > fraction * w || (fresh && flick_ > flickSpeed * w && moved > 0))
      target = current_ - 1;
  }
  StartMove(target, true);
}

void SwipeMenu::OnEnable() {
  // Applies once: enabling again, or choosing a page beforehand, keeps that page.
  if (current_ == 0) current_ = Clamp(startingPage);
  Layout();
}

void SwipeMenu::OnUpdate() {
  if (moving_) {
    const float seconds = std::max(0.01f, settings().Float("ui.swipeMenu.moveSeconds", 0.3f));
    moveTime_ += time().unscaledDeltaTime;
    const float t = std::min(1.0f, moveTime_ / seconds);
    // The target is worked out each frame, so a view resized during the move still ends on the
    // page.
    offset_ = Lerp(moveFrom_, PagePosition(current_), Evaluate(Ease::OutCubic, t));
    if (t >= 1) {
      // The menu is already at rest on its page when the event goes out, so a handler can start
      // the next move.
      moving_ = false;
      Layout();
      onPageChangeEnded.Invoke(current_);
      return;
    }
  }
  Layout();
}

void SwipeMenu::OnDisable() {
  dragging_ = false;
  // A move cut short still reports its end; Layout puts the content on the page at the next
  // enabling.
  if (moving_) {
    moving_ = false;
    onPageChangeEnded.Invoke(current_);
  }
}

}  // namespace rt
