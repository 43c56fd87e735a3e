// The shipped level with the most plates and holes (the benches' worst case).
#pragma once

#include <string>
#include <utility>

#include "game/play/LevelController.h"
#include "game/play/LevelData.h"
#include "game/state/LevelType.h"
#include "platform/core/data.h"
#include "platform/core/settings.h"

// Reads each family's levels from 1 upward, stops at the first file that cannot be read and skips
// any that fail to parse. Returns Strips 1 if nothing outweighs zero.
inline std::pair<LevelType, int> HeaviestLevel() {
  std::pair<LevelType, int> best{LevelType::Strips, 1};
  size_t weight = 0;
  for (LevelType family : {LevelType::Strips, LevelType::Shapes})
    for (int n = 1;; ++n) {
      std::string text, error;
      if (!rt::ReadTextFile(rt::AssetPath(LevelController::LevelPath(family == LevelType::Shapes, n - 1) + ".json"), text))
        break;
      LevelData d;
      if (!LevelData::Parse(text, d, error)) continue;
      // 10 plates and 30 holes weigh 70; a tie keeps the earlier level.
      const size_t w = d.plate.size() * 4 + d.holes.size();
      if (w > weight) weight = w, best = {family, n};
    }
  return best;
}
