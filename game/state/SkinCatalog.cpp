/*
 * Maps a skin kind to its saved key, its name list and the art path of one skin, and reads the
 * saved choice back as a usable index. An index is a position in the name lists, so their order
 * decides which skin a stored number means. Adding a name at the end keeps stored numbers true,
 * while reordering shifts them to other skins.
 */
#include "SkinCatalog.h"

#include "game/state/SaveKeys.h"
#include "platform/core/key_value_store.h"
#include "platform/core/log.h"

const char* SkinCatalog::KindText(Spin_Item kind) {
  switch (kind) {
    case Spin_Item::BG: return SaveKeys::BG;
    case Spin_Item::Board: return SaveKeys::Board;
    case Spin_Item::Screw: break;
  }
  return SaveKeys::Screw;
}

const std::vector<std::string>& SkinCatalog::Names(Spin_Item kind) {
  static const std::vector<std::string> backgrounds = {"sky",   "mint",  "sunset", "night", "candy",
                                                       "wood",  "ocean", "meadow", "autumn"};
  static const std::vector<std::string> boards = {"slate", "wood", "steel", "mint", "plum",
                                                  "sand",  "ocean", "rose", "carbon"};
  static const std::vector<std::string> screws = {"steel", "brass", "copper", "black", "gold",
                                                  "candy", "chrome", "jade", "ruby"};
  switch (kind) {
    case Spin_Item::BG: return backgrounds;
    case Spin_Item::Board: return boards;
    case Spin_Item::Screw: break;
  }
  return screws;
}

std::string SkinCatalog::Picture(Spin_Item kind, int index) {
  const std::vector<std::string>& names = Names(kind);
  // An index outside the list, such as -1 or 9 with nine names, takes name 0, so the lookup stays
  // inside the vector.
  const std::string& name = names[index >= 0 && index < static_cast<int>(names.size()) ? static_cast<size_t>(index) : 0];
  switch (kind) {
    case Spin_Item::BG: return "art/bg_" + name + ".svg";
    case Spin_Item::Board: return "art/board_" + name + ".svg";
    case Spin_Item::Screw: break;
  }
  return "art/screw_" + name + "_down.svg";
}

int SkinCatalog::SavedIndex(const rt::KeyValueStore& store, Spin_Item kind, int count, bool report) {
  const char* key = KindText(kind);
  const int stored = store.GetInt(key);
  if (stored >= 0 && stored < count) return stored;
  // The stored value is left untouched, so a later read with a larger count can accept it again: a
  // stored 7 gives 0 with count 5 but 7 with count 9.
  if (report)
    rt::Log::Write(std::string("Saved skin index ") + key + " = " + std::to_string(stored) + " is outside the " +
                   std::to_string(count) + " skins; using skin 0");
  return 0;
}
