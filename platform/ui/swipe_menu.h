// Pages side by side, one in view at a time, changed by swiping or by code.
//
// The menu's rectangle is the view; the pages are the children of `content`
// and are laid out by the menu, each as wide and high as the view. Pages are
// numbered from 1. A swipe that goes "ui.swipeMenu.swipeFraction" of the
// page width, or flicks faster than "ui.swipeMenu.flickSpeed" page widths a
// second, moves one page that way; a shorter one slides back. Moves take
// "ui.swipeMenu.moveSeconds" of real time.
//
// `onPageChangeStarted` carries the target page each time the menu starts
// moving to another page (a swipe released towards it, or MoveToPage);
// JumpToPage shows a page at once and raises nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace rt {

class SwipeMenu final : public ComponentOf<SwipeMenu>, public PointerHandler {
 public:
  Ref<RectTransform> content;
  int startingPage = 1;
  Event<int> onPageChangeStarted;
  Event<int> onPageChangeEnded;  // the page the menu came to rest on after a move

  int pageCount() const;
  // The page shown, or the one being moved to.
  int currentPage() const { return current_; }
  bool moving() const { return moving_; }
  bool dragging() const { return dragging_; }

  void JumpToPage(int page);
  void MoveToPage(int page);
  void NextPage() { MoveToPage(current_ + 1); }
  void PreviousPage() { MoveToPage(current_ - 1); }

  // Lays the pages out in the view and puts the content at the current page
  // (or where a drag or a move has it). Runs each frame.
  void Layout();

  bool TakesDrag() const override { return content && isActiveAndEnabled() && pageCount() > 0; }
  void OnBeginDrag(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnEndDrag(const PointerData& p) override;

  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;

 private:
  float PageWidth() const;
  float PagePosition(int page) const { return -(page - 1) * PageWidth(); }
  int Clamp(int page) const;
  void StartMove(int page, bool raise);

  int current_ = 0;
  bool moving_ = false;
  float moveFrom_ = 0;
  float moveTime_ = 0;
  bool dragging_ = false;
  float dragStartX_ = 0;
  float contentStartX_ = 0;
  float offset_ = 0;    // content x while dragging or moving
  float lastX_ = 0;     // pointer x at the last drag step, for the flick speed
  double lastTime_ = 0;
  float flick_ = 0;     // view units per second
};

}  // namespace rt
