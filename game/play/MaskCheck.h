// The trigger of a ScrewCheck hole (the rules are MaskRules): a plate body
// over a hole that already lists a plate hole leaves the hole tappable.
#pragma once

#include "MaskRules.h"

class ScrewCheck;

class MaskCheck : public MaskRules<MaskCheck, ScrewCheck> {
 public:
  static constexpr bool kListedHoleStaysTappable = true;
};

extern template class MaskRules<MaskCheck, ScrewCheck>;
