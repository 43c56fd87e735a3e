// The skins the game ships, per kind, in panel order (skin index = item id - 1),
// their pictures, and the one safe way to read a kind's saved index.
#pragma once

#include <string>
#include <vector>

#include "game/state/Spin_Item.h"

namespace rt {
class KeyValueStore;
}

struct SkinCatalog {
  static constexpr Spin_Item kKinds[] = {Spin_Item::BG, Spin_Item::Board, Spin_Item::Screw};

  // "BG", "Board" or "Screw": the kind's part of its saved keys.
  static const char* KindText(Spin_Item kind);
  // Skin names of a kind ("sky", "slate", "steel", ...), index 0 the free one.
  static const std::vector<std::string>& Names(Spin_Item kind);
  static int Count(Spin_Item kind) { return static_cast<int>(Names(kind).size()); }
  // The art file of a skin: the background, the board slab or the screw head seen from above.
  static std::string Picture(Spin_Item kind, int index);

  // The kind's saved index ("BG", "Board", "Screw"), or 0 when the saved value
  // lies outside `count` skins (a damaged save, or a build with fewer skins).
  // A fallback writes one log line unless `report` is false.
  static int SavedIndex(const rt::KeyValueStore& store, Spin_Item kind, int count, bool report = true);
};
