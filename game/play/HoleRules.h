// The rules of one board hole, shared by the two sets of board components
// (Screw in a Level, ScrewCheck in a LevelCheck): holds a screw or not, draws
// it down or lifted, pins every plate whose hole lies over it with one hinge
// joint per plate, and hands the player's tap to its level's pick-and-place
// rule. `Self` is the hole class, `LevelT` the level class of its set.
#pragma once

#include <vector>

#include "Lock.h"
#include "Starter.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

class PlateCheck;
class RemoveLock;
namespace rt {
class AudioSource;
class Button;
class ParticleEffect;
class RigidBody;
}  // namespace rt

template <class Self, class LevelT>
class HoleRules : public rt::ComponentOf<Self> {
 public:
  std::vector<rt::Ref<PlateCheck>> _Plate;
  rt::Ref<rt::ParticleEffect> _Tab_Part;
  rt::Ref<LevelT> _level;
  rt::Ref<rt::Button> _click;
  rt::Ref<rt::Object> Screw_on;
  rt::Ref<rt::Object> Screw_off;
  rt::Ref<rt::Object> Screws;
  rt::Ref<rt::Object> Lock_Icon;
  rt::Ref<rt::Object> Reward_Icon;
  rt::Ref<rt::Object> Rust_screw;
  Lock LookType = Lock::Unlock;
  Starter Screw_Start = Starter::Empty;
  bool isClickable = true;
  // Plates whose bodies lie over the hole now (kept by the hole's trigger).
  std::vector<rt::Ref<rt::Object>> coveredBy;

  bool Screw_Status() const { return check; }
  void SetScrew_Status(bool v);
  bool IsScrew() const { return screw_stat; }
  void SetIsScrew(bool v);

  void AddJoints();
  void RemoveJoints();
  void RemovePoint(PlateCheck* _plate);
  // Fades the lock or rust overlay of a freed hole (kind: 0 key, 1 brush).
  void RemoveRust(int toolKind);
  void Remove_Lock();
  // Tappable unless a plate body lies over the hole without that plate's hole there.
  void RefreshClickable();
  // The plate's body covers this hole or one of its holes lies over it.
  bool Touches(const rt::Object* plate) const;

  void OnStart() override;

  // What taking a move back needs of the hole: its screw, what lies over it and its joints.
  struct Saved {
    bool screw = false, down = false, clickable = true, first = false;
    Lock look = Lock::Unlock;
    std::vector<rt::Ref<rt::Object>> coveredBy;
    std::vector<rt::Ref<PlateCheck>> plate;
    struct Joint {
      rt::Ref<rt::RigidBody> body;
      rt::Vec2 anchor, connected;
      bool autoAnchor = false;
    };
    std::vector<Joint> joints;
  };
  Saved Save() const;
  // Puts the screw and its joints back as saved, then the lists (RestoreLists).
  void Restore(const Saved& saved);
  // What lies over the hole and whether it can be tapped, as saved.
  void RestoreLists(const Saved& saved);

  // For tests and the autoplay: the tap on this hole.
  void Tap() { SetClick(); }

 protected:
  friend class ::RemoveLock;
  void Set_Screw();
  void CheckPlate(bool val);
  void SetClick();

  bool isStart = true;
  bool check = false;
  bool screw_stat = false;
  rt::Ref<rt::AudioSource> audSor;
  bool isFirst = false;
};
