/*
 * Keeps a value within its limits and shows it through the anchors of the fill and the handle. A
 * press or drag becomes a fraction of the track, then passes through SetNormalizedValue and
 * SetValue to Clean, which each new value goes through. Changing the limits alone neither cleans
 * the value again nor moves the visuals.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace rt {

float Slider::Clean(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // clamp would let a NaN through, so it becomes the lower limit.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // Compares cleaned values: with wholeNumbers, dragging within one step raises nothing.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Works for reversed limits too: from 10 down to 0, a value of 2.5 gives 0.75.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* f = fillRect.get()) f->SetAnchors({0, f->anchorMin().y}, {t, f->anchorMax().y});
  if (RectTransform* h = handleRect.get()) h->SetAnchors({t, h->anchorMin().y}, {t, h->anchorMax().y});
}

RectTransform* Slider::Track() const {
  for (RectTransform* part : {handleRect.get(), fillRect.get()})
    if (part && part->object().parent())
      if (auto* r = part->object().parent()->GetComponent<RectTransform>()) return r;
  return GetComponent<RectTransform>();
}

void Slider::SetFromPointer(const PointerData& p) {
  if (!interactable || !isActiveAndEnabled()) return;
  RectTransform* track = Track();
  if (!track) return;
  const Rect r = track->rect();
  if (r.w <= 0) return;
  // On a track from -100 with width 200, a pointer at 50 gives 0.75.
  SetNormalizedValue((track->PixelToLocal(p.pixel).x - r.x) / r.w);
}

void Slider::OnPointerDown(const PointerData& p) { SetFromPointer(p); }
void Slider::OnDrag(const PointerData& p) { SetFromPointer(p); }

}  // namespace rt
