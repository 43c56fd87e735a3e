// The level of a check-set level (the rules are LevelRules): it has no board
// sprite, so no board skin is applied, and a plate that falls out stays in
// the level, deactivated, without its rigid body.
#pragma once

#include "LevelRules.h"

class ScrewCheck;

class LevelCheck : public LevelRules<LevelCheck, ScrewCheck> {
 public:
  void OnCreate() override;
  // The fallen-plate trigger's own step: only the plate's body goes.
  void Fallen(rt::Object& plate);
};

extern template class LevelRules<LevelCheck, ScrewCheck>;
