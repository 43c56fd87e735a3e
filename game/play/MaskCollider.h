// The trigger of one board hole: tells its hole which plate holes lie over it
// and whether it can be tapped (the latest plate body or plate hole event wins).
#pragma once

#include "platform/core/object.h"

class Screw;

class MaskCollider : public rt::ComponentOf<MaskCollider> {
 public:
  rt::Ref<Screw> _screw;

  void OnTriggerEnter(const rt::Contact& contact) override;
  void OnTriggerExit(const rt::Contact& contact) override;
};
