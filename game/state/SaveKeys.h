// Every key the game keeps in the persistent store, in one place. Nothing else
// in the code spells a key. Composite keys are plain concatenations.
//
// key                          type    default  meaning
// "Sound"                      int     0        effects switch: 0 on, 1 off
// "Music"                      int     0        music switch: 0 on, 1 off
// "Haptics"                    int     0        haptic pulses switch: 0 on, 1 off
// "Patterns"                   int     0        plate layer patterns switch: 0 on, 1 off
// "Relaxed_Timer"              int     0        relaxed countdown (half speed): 1 on, 0 off
// "Onboarding"+family          int     0        1 = the level-1 hand was followed to the end
// "CoinCounter"                int     0        coin balance
// "Coins"                      int     0        value the coin counter was last told to count to
// "currentStreak"              int     0        next daily reward slot, 0..6
// "lastClaimTime"              string  none     moment of the last daily claim in the region's form; deleted on a streak reset
// "lastClaimMoment"            string  none     the same moment as "2024-12-20T15:41:07Z" (UTC), read first; deleted with it
// "Item0".."Item3"             int     0        power counts: Bomb, Screw, Plate, Timer
// "Hints"                      int     free     hints left; until first written, "play.hint.free"
// "Stars"+family+level         int     0        best result of a level (0-based): 1..3 stars won, -1 passed by a skip, 0 neither
// "Unlock_Levels"+family       int     0        newest unlocked level (0-based) of "Strips" / "Shapes"
// "Pre_Level"+family           int     0        level the map's pointer last moved to
// "BG", "Board", "Screw"       int     0        selected skin indices (skin id - 1)
// kind+id                      int     0        1 = skin item owned ("Board1")
// "isNew"+kind+id              int     0        1 = the item's new marker was dismissed
// "Select"+kind+id             int     0        1 = the selected item of its kind
// kind+"first"                 int     0        1 = the kind's first item was given for free
#pragma once

#include <string>

#include "game/state/LevelType.h"
#include "game/state/Shop_Type.h"

struct SaveKeys {
  static constexpr const char* Sound = "Sound";
  static constexpr const char* Music = "Music";
  static constexpr const char* Haptics = "Haptics";
  static constexpr const char* Patterns = "Patterns";
  static constexpr const char* RelaxedTimer = "Relaxed_Timer";
  static constexpr const char* CoinCounter = "CoinCounter";
  static constexpr const char* Coins = "Coins";
  static constexpr const char* CurrentStreak = "currentStreak";
  static constexpr const char* LastClaimTime = "lastClaimTime";
  static constexpr const char* LastClaimMoment = "lastClaimMoment";
  // The daily puzzle: the day (since 1970-01-01) last solved, and the run of days solved in a row.
  static constexpr const char* DailyPuzzleDay = "DailyPuzzle_Day";
  static constexpr const char* DailyPuzzleStreak = "DailyPuzzle_Streak";
  static constexpr const char* BG = "BG";
  static constexpr const char* Board = "Board";
  static constexpr const char* Screw = "Screw";

  // "Item0".."Item3", indexed by Shop_Type.
  static std::string Item(int shopType) { return "Item" + std::to_string(shopType); }
  static constexpr const char* Hints = "Hints";
  // The saved count of what the power shop sells for this Shop_Type: a power's "ItemN", or "Hints".
  static std::string Count(int shopType) {
    return shopType == static_cast<int>(Shop_Type::Hint) ? std::string(Hints) : Item(shopType);
  }
  static std::string Stars(LevelType family, int level) {
    return std::string("Stars") + LevelTypeName(family) + std::to_string(level);
  }
  static std::string UnlockLevels(LevelType family) { return std::string("Unlock_Levels") + LevelTypeName(family); }
  static std::string Onboarding(LevelType family) { return std::string("Onboarding") + LevelTypeName(family); }
  static std::string PreLevel(LevelType family) { return std::string("Pre_Level") + LevelTypeName(family); }
  // Skin keys; kind is "BG", "Board" or "Screw", ids count from 1.
  static std::string SkinOwned(const std::string& kind, int id) { return kind + std::to_string(id); }
  static std::string SkinIsNew(const std::string& kind, int id) { return "isNew" + kind + std::to_string(id); }
  static std::string SkinSelect(const std::string& kind, int id) { return "Select" + kind + std::to_string(id); }
  static std::string SkinFirst(const std::string& kind) { return kind + "first"; }
};
