// Turns level files into level templates: the loader behind the template
// paths "Prefebs/Levels/<Family>/Level<N>", and the screw looks
// "Prefebs/Screws/<skin>" that every hole copies.
#pragma once

#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "LevelData.h"

namespace rt {
class Object;
class Runtime;
}  // namespace rt

class LevelBuilder {
 public:
  // The screw skins, in the order of the saved "Screw" index.
  static const std::vector<std::string>& ScrewSkins();

  // Adds the level loader and the screw look templates to the runtime.
  static void Install(rt::Runtime& runtime);

  // Builds the template tree of a level under `root` (a dormant template object).
  static void Build(rt::Runtime& runtime, const LevelData& level, rt::Object& root);
  // The board's picture in a board skin: the skin's art, or for a board with
  // round ends or a round outline (a corner radius of 150 or more) the slab
  // drawn to its outline in the skin's colour.
  static rt::Sprite BoardSprite(rt::Vec2 size, float radius, int skin);
  static bool ShapedBoard(float radius) { return radius >= 150; }

 private:
  static void BuildScrewLooks(rt::Runtime& runtime);
  static rt::Object& MakeScrewLook(rt::Runtime& runtime, rt::Object& look, const std::string& skin);
  template <class LevelT, class HoleT, class MaskT>
  static void BuildSet(rt::Runtime& runtime, const LevelData& level, rt::Object& root);
};
