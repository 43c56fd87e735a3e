// The rules a level plays by, shared by the two sets of board components
// (Level with Screw holes, LevelCheck with ScrewCheck holes): the plate count
// and the win, the pick-and-place rule, and the level side of the Screw and
// Plate powers. `Self` is the level class, `Hole` the hole class of its set.
#pragma once

#include <memory>
#include <vector>

#include "HoleRules.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class LevelController;
struct LevelData;
class Plates;

template <class Self, class Hole>
class LevelRules : public rt::ComponentOf<Self> {
 public:
  static inline rt::Ref<Self> Instance;

  rt::Ref<LevelController> _manager;
  rt::Ref<Hole> Screw_Pick;
  int Plates = 0;     // plates still to fall out
  float Timer = 120;  // the level's countdown, seconds
  int Par = -1;       // the fewest moves that win; -1 when the level file doesn't say
  int Moves = 0;      // screws moved into empty holes so far
  // What the level was built from (its file, or what the device made), for
  // whoever reads the board into the solver's terms.
  std::shared_ptr<const LevelData> Source;
  std::vector<rt::Ref<Hole>> _Screws;
  std::vector<rt::Ref<::Plates>> _Plates;

  int CheckPlates() const { return Plates; }
  void SetCheckPlates(int value);

  void Screw_Select(Hole* _screw);
  // The Screw power: a random screw vanishes. False when no hole holds one.
  bool RemoveScrew();
  // The Plate power: a random plate fades out. False when none is left to take.
  bool RemovePlate();
  // A power takes the screw out of `hole`; when it was the picked one the pick goes with it.
  void TakeScrew(Hole* hole);

  bool isSelected() const { return Is_Selected; }

  // Undo: the last move taken back exactly (the screw to its old hole, every
  // plate where it was with its speed and turn, every joint as it was), as
  // long as no plate has fallen out since. False when there is none to take back.
  bool CanUndo() const;
  bool Undo();
  // Called by every move before it is made (the pick-and-place rule does).
  void RecordMove();

  void OnDestroy() override;
  void OnUpdate() override;
  // The fallen-plate trigger; what becomes of the plate is the set's own step (`Self::Fallen`).
  void OnTriggerEnter(const rt::Contact& contact) override;

 protected:
  void ClearPick();
  bool Is_Selected = false;

 private:
  struct PlateSaved {
    rt::Ref<rt::Object> plate;
    rt::Vec3 position;
    float rotation = 0;
    rt::Vec2 velocity;
    float spin = 0;
  };
  struct MoveSaved {
    bool valid = false;
    int plates = 0, moves = 0;
    std::vector<std::pair<rt::Ref<Hole>, typename HoleRules<Hole, Self>::Saved>> holes;
    std::vector<PlateSaved> bodies;
  };
  MoveSaved undo_;
  rt::Routine SettleUndo(MoveSaved saved);
  // After the Plate power took a body out: each hole it covered or pinned as
  // tappable as the plates now over it say.
  void RefreshHoles(const std::vector<rt::Ref<Hole>>& holes);
  void SettleBalancedPlates();
  float balancedPush_ = -1;  // "play.balancedPlatePush", read on the first frame
};
