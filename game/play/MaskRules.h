// The trigger of one board hole, shared by the two sets of board components
// (MaskCollider for Screw holes, MaskCheck for ScrewCheck holes): tells its
// hole which plate holes lie over it and whether it can be tapped (the latest
// plate body or plate hole event wins). In the check set a plate body that
// passes over a hole which already lists a plate hole leaves it tappable.
#pragma once

#include "platform/core/object.h"

template <class Self, class Hole>
class MaskRules : public rt::ComponentOf<Self> {
 public:
  rt::Ref<Hole> _screw;

  void OnTriggerEnter(const rt::Contact& contact) override;
  void OnTriggerExit(const rt::Contact& contact) override;
};
