// The rectangle of an interface element, laid out in its parent's rectangle.
//
// Units are canvas units (pixels of the reference layout times the canvas
// scale), y up. The anchors are fractions of the parent's rectangle: equal
// anchors pin the element to a point of the parent, different ones stretch it
// with the parent. The element's size is the anchors' span plus `sizeDelta`;
// its pivot (a fraction of its own rectangle) sits at the anchor reference
// point plus `anchoredPosition`.
//
// The object's local position is that pivot point, so world positions,
// tweens and parenting work on interface elements as on any object: moving
// the object moves its anchored position, and a change of the parent's size
// keeps the anchored position (the element follows its anchors).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {

class Canvas;

class RectTransform final : public ComponentOf<RectTransform> {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;

  void SetAnchorMin(Vec2 a);
  void SetAnchorMax(Vec2 a);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 p);
  void SetSizeDelta(Vec2 s);
  void SetAnchoredPosition(Vec2 p);

  // Shorthands for building screens in code.
  // A fixed-size element whose pivot sits at `anchor` of the parent, moved by `offset`.
  void Place(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
  // Stretched over the parent, inset by the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Keeps the anchors and sets the width or height the element ends up with.
  void SetWidth(float w);
  void SetHeight(float h);

  // --- the laid-out rectangle
  // In the element's own space: lower-left corner at -pivot x size.
  Rect rect() const;
  Vec2 size() const;
  // The canvas it is drawn on (the outermost canvas above it, or its own).
  Canvas* canvas() const;
  // Own space to the canvas's space, and to output pixels (y down).
  Affine localToCanvas() const;
  Affine localToPixel() const;
  // Axis-aligned bounds of the rectangle in output pixels.
  Rect pixelBounds() const;
  bool ContainsPixel(Vec2 pixel) const;
  Vec2 PixelToLocal(Vec2 pixel) const;
  // A point of this element's space in the space of another element.
  Vec2 TransformTo(const RectTransform& other, Vec2 local) const;

  // Puts the object's local position where anchors and anchored position say.
  // The interface system does this for every element each frame, and the
  // setters do it at once for the element and the ones below it.
  void Sync();
  void SyncTree();

  void OnEnable() override { Sync(); }

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference(const Rect& parent) const;
  void Changed();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{};
  // What the last Sync wrote, to tell moves made by others from our own.
  Vec2 written_{};
  Vec2 referenceUsed_{};
  bool synced_ = false;
};

}  // namespace rt
