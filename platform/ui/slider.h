// A horizontal slider: a value between minValue and maxValue set by pressing
// or dragging along its track. The fill (stretched from the left to the
// value) and the handle (standing at the value) are elements below it that
// the slider moves by their anchors. The track is the handle's parent (else
// the fill's, else the slider itself).
#pragma once

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace rt {

class Slider final : public ComponentOf<Slider>, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // Moves the fill and the handle to the value.
  void UpdateVisuals();

  bool TakesPress() const override { return true; }
  bool TakesDrag() const override { return true; }
  void OnPointerDown(const PointerData& p) override;
  void OnDrag(const PointerData& p) override;

  void OnEnable() override { UpdateVisuals(); }

 private:
  float Clean(float v) const;
  void SetFromPointer(const PointerData& p);
  RectTransform* Track() const;

  float value_ = 0;
};

}  // namespace rt
