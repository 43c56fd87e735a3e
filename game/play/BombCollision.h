// The blast's handle on a hole: sits on a small trigger below the hole object;
// when the bomb's blast area ("Bomb") enters it, an ordinary hole loses its
// screw (a picked screw is dropped from the pick with it). Locked, rusted and
// reward holes keep theirs. Holes of either set of board components count.
#pragma once

#include "platform/core/object.h"

class Screw;
class ScrewCheck;

class BombCollision : public rt::ComponentOf<BombCollision> {
 public:
  // The hole: the nearest Screw at or above this object.
  Screw* Hole() const;

  void OnTriggerEnter(const rt::Contact& contact) override;

 private:
  template <class HoleT>
  HoleT* Nearest() const;
};
