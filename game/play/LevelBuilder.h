// Turns level files into level templates: the loader behind the template
// paths "Prefebs/Levels/<Family>/Level<N>", and the screw looks
// "Prefebs/Screws/<skin>" that every hole copies.
#pragma once

#include <string>
#include <vector>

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

 private:
  static void BuildScrewLooks(rt::Runtime& runtime);
  static rt::Object& MakeScrewLook(rt::Runtime& runtime, rt::Object& look, const std::string& skin);
  template <class LevelT, class HoleT, class MaskT>
  static void BuildSet(rt::Runtime& runtime, const LevelData& level, rt::Object& root);
};
