// The contents of one level file (see docs/levels.md), read and checked.
// Coordinates are in the level's own units (reference pixels), y up, with the
// board centred on the level's origin.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Lock.h"
#include "Starter.h"
#include "platform/core/math.h"

struct LevelHoleData {
  rt::Vec2 at;
  Lock lock = Lock::Unlock;
  Starter start = Starter::Empty;
};

struct LevelPlateData {
  int layer = 1;                 // Layers_Select value
  std::vector<int> holes;        // indices into LevelData::holes
  std::vector<rt::Vec2> outline; // CCW, level units; for bars made from the holes
  bool bar = false;
  float width = 0;               // bars only
  rt::Vec2 centre;               // the plate object's origin (centroid of the outline)
};

struct LevelToolData {
  int kind = 0;  // 0 key, 1 brush
  rt::Vec2 at;
  int hole = -1;
};

struct LevelData {
  float timer = 120;
  bool checkSet = false;           // built from LevelCheck, ScrewCheck and MaskCheck
  int plates = 0;                  // plates that must fall out to win
  // From the level generator; older files carry none of them.
  int par = -1;                    // the fewest moves that win; -1 when unknown
  double difficulty = -1;          // the generator's rating (0..100); -1 when unknown
  bool hard = false;               // a hard level of the difficulty curve
  rt::Vec2 boardSize{900, 1100};
  float boardRadius = 60;
  rt::Rect trigger;                // the fallen-plate trigger, below the board
  std::vector<LevelHoleData> holes;
  std::vector<LevelPlateData> plate;
  std::vector<LevelToolData> tools;

  // Sizes shared by the loader, the drawing and the solver (level units).
  static constexpr float kHoleRadius = 34;       // the drawn well
  static constexpr float kHoleTrigger = 14;      // the hole's trigger circle
  static constexpr float kMarkerRadius = 6;      // a plate hole's marker circle
  static constexpr float kPlateHoleRadius = 30;  // the cut in a plate
  static constexpr float kBarWidth = 110;
  static constexpr int kMaxLayer = 19;

  // What the reader takes, well above what shipped and generated levels use
  // (docs/levels.md); a file beyond any of these is refused with its count.
  // Limits a level at all of which still opens in well under a second and
  // 200 MB (docs/levels.md); shipped levels stay far below them.
  static constexpr size_t kMaxHoles = 60;
  static constexpr size_t kMaxPlates = 24;
  static constexpr size_t kMaxPlateHoles = 12;     // board holes one plate sits over
  static constexpr size_t kMaxOutlinePoints = 32;  // corners of one plate's outline
  static constexpr size_t kMaxTools = 16;
  static constexpr float kMaxBoardSide = 1600;     // board width and height
  static constexpr float kMaxReach = 1000;         // |x| and |y| of any point
  static constexpr float kMaxPlateCover = 3;       // the plates' bounding boxes together, in board areas
  static constexpr size_t kMaxFileBytes = 1u << 20;  // a level at every limit is well under 100 KB

  // Parses and checks a level file. On failure returns false and `error`
  // names the fault (the caller adds the file's name).
  static bool Parse(const std::string& text, LevelData& out, std::string& error);

  // Whether plate p's body overlaps hole h's trigger (holes of the plate included).
  bool Covers(const LevelPlateData& p, int hole) const;
  bool Covers(const LevelPlateData& p, rt::Vec2 point, float radius) const;
};
