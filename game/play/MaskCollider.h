// The trigger of a Screw hole (the rules are MaskRules).
#pragma once

#include "MaskRules.h"

class Screw;

class MaskCollider : public MaskRules<MaskCollider, Screw> {
 public:
  static constexpr bool kListedHoleStaysTappable = false;
};

extern template class MaskRules<MaskCollider, Screw>;
