// What a sprite renderer or a mask shows: a picture source (an SVG or PNG
// asset, or a generated shape), its size in world units and its pivot (0..1
// across the size, from the lower left; 0.5, 0.5 is the centre). Textures are
// made from it when drawn, at the size it covers on the screen, so vector art
// stays sharp at any window size or pixel density.
//
//   rt::Sprite screw = rt::Sprite::FromFile("art/screw_steel_down.svg", {0.8f, 0.8f});
//   rt::Sprite plate = rt::Sprite::FromShape(rt::BarShape(4, 0.9f, {-1.5f, 1.5f}, 0.22f));
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/render/shape_art.h"

namespace rt {

class Sprite {
 public:
  Sprite() = default;
  // An asset (assets-relative path like "art/coin.svg", or absolute).
  static Sprite FromFile(std::string assetPath, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
  // A generated shape in world units: its size is its Bounds(), and the pivot
  // sits at the shape's origin, so the object's position is the shape's (0, 0).
  static Sprite FromShape(ShapeArt art);
  // A filled disc (for hole masks), radius in world units, pivot at the centre.
  static Sprite Disc(float radius);

  bool empty() const { return path_.empty() && !shape_; }
  const std::string& path() const { return path_; }
  const ShapeArt* shape() const { return shape_.get(); }
  // The source's identity for caches (path or shape key).
  const std::string& sourceKey() const { return key_; }

  Vec2 size;           // world units
  Vec2 pivot{0.5f, 0.5f};

  bool operator==(const Sprite& o) const { return key_ == o.key_ && size == o.size && pivot == o.pivot; }

 private:
  std::string path_;
  std::shared_ptr<const ShapeArt> shape_;
  std::string key_;
};

}  // namespace rt
