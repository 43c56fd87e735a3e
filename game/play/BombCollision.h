// The blast's handle on a hole: sits on a small trigger below the hole object;
// when the bomb's blast area ("Bomb") enters it, an ordinary hole loses its
// screw. Locked, rusted and reward holes keep theirs.
#pragma once

#include "platform/core/object.h"

class Screw;

class BombCollision : public rt::ComponentOf<BombCollision> {
 public:
  // The hole: the nearest Screw at or above this object.
  Screw* Hole() const;

  void OnTriggerEnter(const rt::Contact& contact) override;
};
