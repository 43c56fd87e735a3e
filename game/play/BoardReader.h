// Reads the level on screen into the solver's terms, one way for all who ask
// (the hint, the dead-end check and the autoplay): the screws, the plates
// still there (a plate no screw holds any more is falling, so gone), the
// special holes opened, the plate left swinging on one screw, and which holes
// the game lets the player tap now, exactly as the holes themselves see what
// covers them (a falling plate's body is not counted: it is on its way out).
#pragma once

#include <string>

#include "LevelData.h"
#include "LevelSolver.h"

class LevelController;
namespace rt {
class Object;
}

class BoardReader {
 public:
  // False without a level on screen, or when the level isn't the one the solver knows.
  static bool Read(const LevelController& lc, const LevelSolver& solver, LevelSolver::Board& out);
  // What the level on screen was built from (its file, or what the device
  // made); false without a level.
  static bool LoadLevel(const LevelController& lc, LevelData& out);
  // The object of hole `index` of the level on screen (its number in the file).
  static rt::Object* Hole(const LevelController& lc, int index);
  // Plates still in the level that no screw's joint holds: falling out now.
  static int Falling(const LevelController& lc);
  // The hole number of a hole object ("Hole12": 12), -1 for another name.
  static int HoleNumber(const rt::Object& hole);
};
