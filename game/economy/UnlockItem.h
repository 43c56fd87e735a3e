// One skin tile of the skins panel: owns the skin's saved flags (owned,
// first-given, new-item tag dismissed, selected) and shows them: the lock
// overlay while locked, the "NEW" tag on a won skin until it is first chosen,
// the ring on the selected one. A tap on an unlocked tile selects its skin.
#pragma once

#include <string>

#include "game/state/Spin_Item.h"
#include "platform/core/object.h"

class BGBranchSpin;
namespace rt {
class Button;
}

class UnlockItem : public rt::ComponentOf<UnlockItem> {
 public:
  // --- configured
  rt::Ref<rt::Object> Glow;      // the spin wheel's highlight
  rt::Ref<BGBranchSpin> Spin;    // the skins panel
  rt::Ref<rt::Object> Selected;  // shown while this is the selected skin
  rt::Ref<rt::Object> NewTag;    // the new-item tag
  rt::Ref<rt::Object> Lock;      // the lock overlay
  int itemId = 1;                // the skin's number within its kind, from 1
  bool BG = false, Board = false, Screw = false;  // the tile's kind: exactly one is set
  rt::Ref<rt::Button> Btn;       // the tile's own button, taken when it first becomes active
  bool onWheel = false;          // a spin's show is running over this tile: it can't be chosen yet

  // "BG", "Board" or "Screw".
  std::string GetId() const;
  Spin_Item kind() const { return BG ? Spin_Item::BG : Board ? Spin_Item::Board : Spin_Item::Screw; }

  // The skin is unlocked (its key kind+id holds 1).
  bool CheckItem_Purchase() const;
  // Gives the kind's free skin the first time, shows the tile's state and
  // writes the kind's index key while this is the selected skin.
  void CheckItem_Lock();
  void Change_Image(bool _Select, bool _Lock);
  // Unlocks the skin (the spin wheel's prize).
  void PurchaseIt();
  // The tile's click: selects an unlocked skin.
  void SelectItem();
  void DeselectItem();

  void OnCreate() override;
  void OnEnable() override { CheckItem_Lock(); }
};
