// One hole of a level's board (the rules are HoleRules): each hole makes its
// own copy of the screw look chosen in the skin shop when it is created.
#pragma once

#include <vector>

#include "HoleRules.h"
#include "platform/render/sprite.h"

class Level;

class Screw : public HoleRules<Screw, Level> {
 public:
  static constexpr bool kFirstJointOnly = false;

  std::vector<rt::Ref<rt::Object>> ScrewSet;  // screw look templates, one per screw skin
  std::vector<rt::Sprite> RustSprite;

  void OnCreate() override;
};

extern template class HoleRules<Screw, Level>;
