// The heart of a loaded level: its settings, the holes and plates, the
// pick-and-place rule, the fallen-plate count and the level side of the
// Screw and Plate powers.
#pragma once

#include <vector>

#include "platform/core/object.h"

class LevelController;
class Screw;
class Plates;
namespace rt {
class SpriteRenderer;
}

class Level : public rt::ComponentOf<Level> {
 public:
  static inline rt::Ref<Level> Instance;

  rt::Ref<LevelController> _manager;
  rt::Ref<rt::SpriteRenderer> Board_sp;
  rt::Ref<Screw> Screw_Pick;
  int Plates = 0;     // plates still to fall out
  float Timer = 120;  // the level's countdown, seconds
  std::vector<rt::Ref<Screw>> _Screws;
  std::vector<rt::Ref<::Plates>> _Plates;

  int CheckPlates() const { return Plates; }
  void SetCheckPlates(int value);

  void Screw_Select(Screw* _screw);
  // The Screw power: a random screw vanishes. False when no hole holds one.
  bool RemoveScrew();
  // The Plate power: a random plate fades out. False when none is left to take.
  bool RemovePlate();

  bool isSelected() const { return Is_Selected; }

  void OnCreate() override;
  void OnDestroy() override;
  void OnTriggerEnter(const rt::Contact& contact) override;

 private:
  void ClearPick();
  bool Is_Selected = false;
};
