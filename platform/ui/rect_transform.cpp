/*
 * Works out an element's rectangle from its anchors and keeps it in step with the object's local
 * position, which other code may move. Sync remembers the position it wrote and the anchor
 * reference it used; a local position that differs from written_ counts as an outside move and is
 * turned back into an anchored position. Setters change their fields, then lay out the element and
 * those below it. Sizes are not stored but worked out up the parent chain on each call.
 */
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_lookup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas.h"

namespace rt {

namespace {

bool IsRootCanvas(const Object& o) {
  const Canvas* c = Find<Canvas>(o);
  return c && c->isRoot();
}

}  // namespace

// Sees an outside move before the next Sync: with reference 100 and anchored position 20 the
// object was put at 120; moved to 150, it reports 50.
Vec2 RectTransform::anchoredPosition() const {
  if (synced_ && attached()) {
    const Vec2 lp = object().localPosition().xy();
    if (!(lp == written_)) return lp - referenceUsed_;
  }
  return anchoredPosition_;
}

void RectTransform::Changed() {
  if (attached()) SyncTree();
}

void RectTransform::SetAnchorMin(Vec2 a) {
  anchoredPosition_ = anchoredPosition();
  anchorMin_ = a;
  Changed();
}

void RectTransform::SetAnchorMax(Vec2 a) {
  anchoredPosition_ = anchoredPosition();
  anchorMax_ = a;
  Changed();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  anchoredPosition_ = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  Changed();
}

void RectTransform::SetPivot(Vec2 p) {
  anchoredPosition_ = anchoredPosition();
  pivot_ = p;
  Changed();
}

void RectTransform::SetSizeDelta(Vec2 s) {
  anchoredPosition_ = anchoredPosition();
  sizeDelta_ = s;
  Changed();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  anchoredPosition_ = p;
  // Taken as the truth from now on, whatever moved the object before.
  if (attached() && synced_) written_ = object().localPosition().xy();
  Changed();
}

// Sets the fields directly, so the layout runs once, at the end, with all of them in place.
void RectTransform::Place(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  SetAnchoredPosition(offset);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  // Margins of 10 left and 30 right give a sizeDelta of -40 and an offset of -10: in a parent 200
  // wide the element spans -90 to 70.
  sizeDelta_ = {-(left + right), -(bottom + top)};
  SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

void RectTransform::SetWidth(float w) {
  const Rect p = ParentRect();
  // Takes off the anchors' span that size() adds: in a parent 200 wide, anchors 0 and 1 and a
  // width of 150 give -50. It holds for the parent's present size only.
  SetSizeDelta({w - (anchorMax_.x - anchorMin_.x) * p.w, sizeDelta_.y});
}

void RectTransform::SetHeight(float h) {
  const Rect p = ParentRect();
  SetSizeDelta({sizeDelta_.x, h - (anchorMax_.y - anchorMin_.y) * p.h});
}

// An empty result makes the anchors count for nothing, so the size is sizeDelta alone.
Rect RectTransform::ParentRect() const {
  if (!attached()) return {};
  const Object* parent = object().parent();
  if (!parent) return {};
  if (const auto* prt = Find<RectTransform>(*parent)) return prt->rect();
  if (const Canvas* c = Find<Canvas>(*parent); c && c->isRoot()) {
    const Vec2 s = c->size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return {};
}

// The pivot picks the point between the anchors: over a parent from -100 to 100, anchors 0 and 1
// give 0 for pivot 0.5 and -100 for pivot 0. With equal anchors it has no effect.
Vec2 RectTransform::AnchorReference(const Rect& p) const {
  const Vec2 lo{p.x + anchorMin_.x * p.w, p.y + anchorMin_.y * p.h};
  const Vec2 hi{p.x + anchorMax_.x * p.w, p.y + anchorMax_.y * p.h};
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

Vec2 RectTransform::size() const {
  if (attached() && IsRootCanvas(object())) return Find<Canvas>(object())->size();
  const Rect p = ParentRect();
  return {(anchorMax_.x - anchorMin_.x) * p.w + sizeDelta_.x, (anchorMax_.y - anchorMin_.y) * p.h + sizeDelta_.y};
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  const Vec2 p = attached() && IsRootCanvas(object()) ? Vec2{0.5f, 0.5f} : pivot_;
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

void RectTransform::Sync() {
  if (!attached() || IsRootCanvas(object())) return;
  const Vec3 lp = object().localPosition();
  // Uses the old reference, before the new one is computed, so a parent's resize isn't mistaken
  // for part of the move.
  if (synced_ && !(lp.xy() == written_)) anchoredPosition_ = lp.xy() - referenceUsed_;
  const Vec2 ref = AnchorReference(ParentRect());
  const Vec2 want = ref + anchoredPosition_;
  if (!(want == lp.xy())) object().SetLocalPosition({want, lp.z});
  written_ = want;
  referenceUsed_ = ref;
  synced_ = true;
}

void RectTransform::SyncTree() {
  Sync();
  if (!attached()) return;
  // Their order doesn't matter: Sync reads the parent's size and pivot, not its position.
  for (RectTransform* r : object().GetComponentsInChildren<RectTransform>(true))
    if (r != this) r->Sync();
}

Canvas* RectTransform::canvas() const {
  if (!attached()) return nullptr;
  Canvas* found = nullptr;
  // Goes on to the top, so the last canvas found is the outermost.
  for (const Object* o = &object(); o; o = o->parent())
    if (Canvas* c = Find<Canvas>(*o)) found = c;
  return found;
}

Affine RectTransform::localToCanvas() const {
  const Canvas* c = canvas();
  if (!c) return object().localToWorld();
  return c->object().localToWorld().Inverse() * object().localToWorld();
}

Affine RectTransform::localToPixel() const {
  const Canvas* c = canvas();
  if (!c) return localToCanvas();
  return c->canvasToPixel() * localToCanvas();
}

Rect RectTransform::pixelBounds() const {
  const Affine m = localToPixel();
  const Rect r = rect();
  const Vec2 corners[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                           m.Apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  // All four corners count, since a rotation can make any of them the extreme one.
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::PixelToLocal(Vec2 pixel) const { return localToPixel().Inverse().Apply(pixel); }

bool RectTransform::ContainsPixel(Vec2 pixel) const {
  const Affine m = localToPixel();
  if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return false;  // squashed to nothing
  return rect().Contains(m.Inverse().Apply(pixel));
}

Vec2 RectTransform::TransformTo(const RectTransform& other, Vec2 local) const {
  return other.object().InverseTransformPoint(object().TransformPoint(local));
}

}  // namespace rt
