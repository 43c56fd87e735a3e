// The heart of a loaded level (the rules are LevelRules): it takes the
// board's sprite for the board skin, and a plate that falls out is destroyed.
#pragma once

#include "LevelRules.h"

class Screw;
namespace rt {
class SpriteRenderer;
}

class Level : public LevelRules<Level, Screw> {
 public:
  rt::Ref<rt::SpriteRenderer> Board_sp;

  void OnCreate() override;
  // The fallen-plate trigger's own step: the plate goes.
  void Fallen(rt::Object& plate);
};

extern template class LevelRules<Level, Screw>;
