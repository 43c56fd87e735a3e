// A scrolling list: a content element inside a viewport (the scroll view's
// own rectangle unless `viewport` names another), dragged by the pointer
// along the axes that are switched on. Released, the content keeps its speed
// and slows down ("inertia", decelerationRate: the fraction of speed kept
// after one second); past an end it either springs back ("Elastic", taking
// about `elasticity` seconds) or stops at the end ("Clamped").
//
// The content's anchored position is the scroll position; code may set it
// directly, and a position past an end then springs back the same way.
// Motion runs on real time, so it goes on while game time stands still.
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace rt {

class ScrollView final : public ComponentOf<ScrollView>, public PointerHandler {
 public:
  enum class Movement { Elastic, Clamped, Unrestricted };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
  bool horizontal = false;
  bool vertical = true;  // the vertical scrolling switch
  Movement movementType = Movement::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;  // canvas units per wheel step = this x "ui.scrollView.wheelStep"
  Event<Vec2> onValueChanged;   // the normalized position, whenever the content moves

  Vec2 velocity() const { return velocity_; }  // canvas units per second
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // 0 with the content's bottom (left) end in view, 1 with its top (right) end.
  Vec2 normalizedPosition() const;
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }

  bool TakesDrag() const override;
  bool TakesScroll() const override { return TakesDrag(); }
  void OnBeginDrag(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;
  void OnEndDrag(const PointerData& p) override;
  void OnScroll(const PointerData& p, Vec2 amount) override;

  void OnUpdate() override;
  void OnDisable() override;

  // Critically damped approach of `target` (a spring that does not overshoot).
  static float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt);

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* View() const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;  // in the viewport's space, grown to the view where smaller
  // How far the content must move (after moving it by `delta`) to be back inside.
  Vec2 Offset(Vec2 delta) const;
  bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }
  void SetContentPosition(Vec2 p);
  void SetNormalized(int axis, float value);

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 dragStart_{};
  Vec2 contentStart_{};
  Vec2 previous_{};
  bool hasPrevious_ = false;
};

}  // namespace rt
