// libFuzzer target: any bytes given to the level reader are refused or read,
// never a crash, a hang or undefined behaviour; what is read satisfies the
// checks the rest of the game relies on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/play/LevelData.h"
#include "game/play/LevelSolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  LevelData level;
  std::string error;
  if (!LevelData::Parse(text, level, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const LevelPlateData& p : level.plate) {
    if (p.outline.size() < 3) __builtin_trap();
    for (int h : p.holes)
      if (h < 0 || h >= static_cast<int>(level.holes.size())) __builtin_trap();
  }
  if (level.holes.size() <= 64 && level.plate.size() <= 32) LevelSolver(level).Solve(2000);
  return 0;
}
