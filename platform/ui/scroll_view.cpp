/*
 * Scrolls a content element by changing its anchored position. Offset measures how far a position
 * would leave an end of the content inside the view; dragging, the wheel and OnUpdate use it to
 * give way, stop or spring back. Those three write through SetContentPosition, which holds
 * switched-off axes still and raises onValueChanged, while SetNormalized writes the position
 * itself. During a drag OnUpdate only measures velocity_, which it spends after the release.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/ui/rect_transform.h"

namespace rt {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag past the end shows: less and less the further it goes.
float Rubber(float over, float viewSize) {
  if (viewSize <= 0) return over;
  // The result approaches viewSize without reaching it: with a view of 550, a pull of 100 shows as
  // 50. The sign of `over` is kept.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

}  // namespace

float ScrollView::SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) (0.368 at x = 1) and stays between 0 and 1 for x > 0, so a long frame
  // cannot make the spring blow up.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {  // went past: stop on the target
    out = target;
    speed = 0;
  }
  return out;
}

RectTransform* ScrollView::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

ScrollView::Bounds ScrollView::ViewBounds() const {
  const RectTransform* v = View();
  if (!v) return {};
  const Rect r = v->rect();
  return {{r.x, r.y}, {r.x + r.w, r.y + r.h}};
}

ScrollView::Bounds ScrollView::ContentBounds() const {
  const RectTransform* v = View();
  const RectTransform* c = content.get();
  if (!v || !c) return {};
  const Rect r = c->rect();
  Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  // All four corners are needed because rotated content may have its extremes at any of them.
  for (Vec2 corner : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}}) {
    const Vec2 p = c->TransformTo(*v, corner);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view behaves as if it were view-sized, kept at its pivot.
  const Bounds view = ViewBounds();
  // Example: content 100 high with its top at 0 and pivot 1, in a view 300 high, goes from -100..0
  // to -300..0. The pivot point stays in place, and the other methods can rely on content at least
  // as large as the view.
  for (int axis = 0; axis < 2; ++axis) {
    const float viewSize = At(view.size(), axis), size = At(b.size(), axis);
    if (size >= viewSize) continue;
    const float pivot = At(c->pivot(), axis);
    const float at = At(b.min, axis) + pivot * size;
    At(b.min, axis) = at - pivot * viewSize;
    At(b.max, axis) = At(b.min, axis) + viewSize;
  }
  return b;
}

// Shifts the bounds by `delta` instead of moving the content, so callers can test a position
// before writing it. With a view of 0..300 and content ending at 250 the result is +50. It is zero
// on switched-off axes, and gaps up to 0.001 count as none.
Vec2 ScrollView::Offset(Vec2 delta) const {
  Vec2 offset{};
  if (movementType == Movement::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  const Bounds c = ContentBounds();
  for (int axis = 0; axis < 2; ++axis) {
    if (!AxisOn(axis)) continue;
    const float lo = At(c.min, axis) + At(delta, axis), hi = At(c.max, axis) + At(delta, axis);
    const float pullDown = At(view.max, axis) - hi;  // > 0: the far end has come inside the view
    const float pullUp = At(view.min, axis) - lo;    // < 0: the near end has come inside the view
    if (axis == 1) {
      if (pullDown > 0.001f)
        At(offset, axis) = pullDown;
      else if (pullUp < -0.001f)
        At(offset, axis) = pullUp;
    } else {
      if (pullUp < -0.001f)
        At(offset, axis) = pullUp;
      else if (pullDown > 0.001f)
        At(offset, axis) = pullDown;
    }
  }
  return offset;
}

void ScrollView::SetContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vec2 now = c->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  // Without this return a position that stays put would raise onValueChanged each time.
  if (p == now) return;
  c->SetAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollView::normalizedPosition() const {
  const Bounds view = ViewBounds(), c = ContentBounds();
  Vec2 n{};
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = At(c.size(), axis) - At(view.size(), axis);
    // Nothing is hidden, so there is no length to divide by; the answer is just one end or the
    // other. Otherwise 1000 of content in a view of 300 hides 700, and a content start 350 before
    // the view's gives 0.5. Past an end the result leaves 0..1.
    if (hidden <= 0.001f)
      At(n, axis) = At(view.min, axis) > At(c.min, axis) + 0.001f ? 1.0f : 0.0f;
    else
      At(n, axis) = (At(view.min, axis) - At(c.min, axis)) / hidden;
  }
  return n;
}

void ScrollView::SetNormalized(int axis, float value) {
  RectTransform* ct = content.get();
  if (!ct) return;
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = At(c.size(), axis) - At(view.size(), axis);
  // The inverse of normalizedPosition: at 1 the content starts `hidden` before the view, so the
  // far ends meet. `value` is not clamped, and the axis switches are not consulted.
  const float wantMin = At(view.min, axis) - value * hidden;
  Vec2 p = ct->anchoredPosition();
  At(p, axis) += wantMin - At(c.min, axis);
  if (std::fabs(At(p, axis) - At(ct->anchoredPosition(), axis)) < 0.01f) return;
  ct->SetAnchoredPosition(p);
  velocity_ = {};
  onValueChanged.Invoke(normalizedPosition());
}

bool ScrollView::TakesDrag() const { return (horizontal || vertical) && content && isActiveAndEnabled(); }

void ScrollView::OnBeginDrag(const PointerData& p) {
  if (!TakesDrag() || !View()) return;
  dragging_ = true;
  velocity_ = {};
  // Pointer and content starts are kept together so that OnDrag works from the whole distance
  // dragged; rounding and rubber-banding do not add up from step to step.
  dragStart_ = View()->PixelToLocal(p.pixel);
  contentStart_ = content->anchoredPosition();
}

void ScrollView::OnDrag(const PointerData& p) {
  if (!dragging_ || !content || !View()) return;
  const Vec2 delta = View()->PixelToLocal(p.pixel) - dragStart_;
  const Vec2 now = content->anchoredPosition();
  Vec2 pos = contentStart_ + delta;
  const Vec2 offset = Offset(pos - now);
  pos = pos + offset;
  // Adding `offset` has put pos exactly on the end; Elastic gives part of the overshoot back. In a
  // view of 550, a drag 100 too far has offset -100 and ends up 50 past the end.
  if (movementType == Movement::Elastic) {
    const Vec2 viewSize = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis)
      if (At(offset, axis) != 0) At(pos, axis) -= Rubber(At(offset, axis), At(viewSize, axis));
  }
  SetContentPosition(pos);
}

// velocity_ stays as the last dragged frames left it, for OnUpdate to carry on with.
void ScrollView::OnEndDrag(const PointerData&) { dragging_ = false; }

void ScrollView::OnScroll(const PointerData&, Vec2 amount) {
  if (!TakesScroll()) return;
  const float step = scrollSensitivity * settings().Float("ui.scrollView.wheelStep", 120);
  Vec2 delta{-amount.x * step, -amount.y * step};
  // A list that scrolls one way only takes either wheel axis for it.
  if (vertical && !horizontal && delta.y == 0) delta.y = delta.x;
  if (horizontal && !vertical && delta.x == 0) delta.x = delta.y;
  Vec2 pos = content->anchoredPosition() + delta;
  // The wheel has no rubber band: Elastic stops at the end here just as Clamped does.
  if (movementType != Movement::Unrestricted) pos = pos + Offset(pos - content->anchoredPosition());
  velocity_ = {};
  SetContentPosition(pos);
}

void ScrollView::OnUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = time().unscaledDeltaTime;
  // Also protects the division by dt below.
  if (dt <= 0) return;
  const Vec2 offset = Offset({0, 0});
  if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    Vec2 pos = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(velocity_, axis);
      if (!AxisOn(axis)) {
        v = 0;
        continue;
      }
      // The spring takes precedence over inertia on an axis that is past its end, and it takes
      // over the release speed through `v`.
      if (movementType == Movement::Elastic && At(offset, axis) != 0) {
        At(pos, axis) = SmoothDamp(At(pos, axis), At(pos, axis) + At(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1) v = 0;
      } else if (inertia) {
        // The power makes slowing independent of the frame rate: at 0.135, a speed of 1000 is
        // about 367 after half a second, however many frames that took.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(pos, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == Movement::Clamped) pos = pos + Offset(pos - c->anchoredPosition());
    SetContentPosition(pos);
  }
  const Vec2 now = c->anchoredPosition();
  // Blends in the latest speed, a fifth of it at dt = 0.02, so one uneven frame does not decide
  // the throw. A pointer held still feeds in zeros, and the content then stays put on release.
  if (dragging_ && inertia && hasPrevious_) {
    const Vec2 fresh = (now - previous_) / dt;
    velocity_ = Lerp(velocity_, fresh, std::min(1.0f, dt * 10));
  }
  previous_ = now;
  hasPrevious_ = true;
}

void ScrollView::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Otherwise a position changed while disabled could be read as speed in the next drag.
  hasPrevious_ = false;
}

}  // namespace rt
