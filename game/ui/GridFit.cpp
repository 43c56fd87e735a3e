/*
 * Shrinks the children evenly, each frame, when the rows need more height than the element has.
 */
#include "GridFit.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

float GridFit::ScaleFor(float height) const {
  if (rows <= 0 || cell <= 0) return 1;
  // Four rows of 100 with a gap of 20 need 460, so a height of 345 gives scale 0.75.
  const float needed = rows * cell + std::max(0, rows - 1) * gap;
  return std::clamp(height / needed, 0.1f, 1.0f);
}

void GridFit::Fit() {
  const rt::RectTransform* r = GetComponent<rt::RectTransform>();
  if (!r) return;
  const float s = ScaleFor(r->size().y);
  for (size_t i = 0; i < object().childCount(); ++i) {
    rt::Object* c = object().child(i);
    if (c->localScale().x != s || c->localScale().y != s) c->SetLocalScale({s, s, 1});
  }
}
