// A hole of a check-set level (the rules are HoleRules): its screw look is
// part of the level's template, so no screw skin is applied, and only the
// very first joint it makes keeps its plate where it lies.
#pragma once

#include "HoleRules.h"

class LevelCheck;

class ScrewCheck : public HoleRules<ScrewCheck, LevelCheck> {
 public:
  static constexpr bool kFirstJointOnly = true;
};

extern template class HoleRules<ScrewCheck, LevelCheck>;
