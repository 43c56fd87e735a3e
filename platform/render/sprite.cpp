/*
 * Builds sprites from an asset path or a shape, giving each a source key that comparison and
 * caches rely on. Disc goes through FromShape like other shapes.
 */
#include "platform/render/sprite.h"

namespace rt {

Sprite Sprite::FromFile(std::string assetPath, Vec2 size, Vec2 pivot) {
  Sprite s;
  s.key_ = assetPath;
  s.path_ = std::move(assetPath);
  s.size = size;
  s.pivot = pivot;
  return s;
}

Sprite Sprite::FromShape(ShapeArt art) {
  Sprite s;
  const Rect b = art.Bounds();
  s.size = {b.w, b.h};
  // A shadow makes the bounds lopsided: a bar from -2 to 2 reaching 2.1 gets pivot 2 / 4.1, about
  // 0.49.
  s.pivot = {b.w > 0 ? -b.x / b.w : 0.5f, b.h > 0 ? -b.y / b.h : 0.5f};
  s.key_ = art.Key();
  s.shape_ = std::make_shared<const ShapeArt>(std::move(art));
  return s;
}

Sprite Sprite::Disc(float radius) {
  ShapeArt art;
  constexpr int kSides = 48;
  for (int i = 0; i < kSides; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kSides;
    art.outline.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  art.fill = {1, 1, 1, 1};
  art.gradient = 0;
  art.rimWidth = 0;
  // Without a shadow the bounds stay symmetric, which keeps the pivot central.
  art.shadow.a = 0;
  return FromShape(std::move(art));
}

}  // namespace rt
