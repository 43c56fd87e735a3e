// One hole of the board: holds a screw or not, draws it down or lifted, pins
// every plate whose hole lies over it with one hinge joint per plate, and
// hands the player's tap to the level's pick-and-place rule.
#pragma once

#include <vector>

#include "Lock.h"
#include "Starter.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"

class Level;
class PlateCheck;
namespace rt {
class AudioSource;
class Button;
class ParticleEffect;
}  // namespace rt

class Screw : public rt::ComponentOf<Screw> {
 public:
  std::vector<rt::Ref<PlateCheck>> _Plate;
  std::vector<rt::Ref<rt::Object>> ScrewSet;  // screw look templates, one per screw skin
  std::vector<rt::Sprite> RustSprite;
  rt::Ref<rt::ParticleEffect> _Tab_Part;
  rt::Ref<Level> _level;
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

  void OnCreate() override;
  void OnStart() override;

  // For tests and the autoplay: the tap on this hole.
  void Tap() { SetClick(); }

 private:
  friend class RemoveLock;
  void Set_Screw();
  void CheckPlate(bool val);
  void SetClick();

  bool isStart = true;
  bool check = false;
  bool screw_stat = false;
  rt::Ref<rt::AudioSource> audSor;
  bool isFirst = false;
};
