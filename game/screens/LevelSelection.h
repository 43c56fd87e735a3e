// The level map: one button per level of the chosen family in a vertically
// scrolling list, filled afresh each time it is enabled. Played levels show
// their number, the newest unlocked one is highlighted and scrolled to, and a
// screw-shaped pointer stands above it (flying there from where it stood on
// the last visit when new levels were unlocked since). Locked levels show a
// lock and do nothing; buttons beyond the family's level count show an
// unavailable mark and never start a level.
//
// Each level button has five children, used by index: 0 the current-level
// highlight, 1 its resting look (left alone), 2 the number label, 3 the lock
// mark, 4 the unavailable mark.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class Button;
class RectTransform;
class ScrollView;
class Text;
}  // namespace rt
class GotoScene;

class LevelSelection : public rt::ComponentOf<LevelSelection> {
 public:
  // --- configured
  rt::Ref<rt::Object> Level_Panel;
  rt::Ref<rt::Object> Screw_Pointer;  // child 0 resting look, child 1 flying look
  rt::Ref<rt::RectTransform> scrollView;
  rt::Ref<rt::ScrollView> scrollRect;
  std::vector<rt::Ref<rt::Button>> LevelButtons;
  rt::Ref<GotoScene> Scene;
  rt::Ref<rt::Text> Title;  // shows the family's name

  // Click handler of every level button.
  void Take_Level_Id(int id, bool isUnlock);
  void LevelSelection_Scene(bool val);
  void Shop(bool val);
  // Places the pointer over `Next`, or flies it there from `previous` (world points).
  void SetScrew(rt::Vec3 previous, rt::Vec3 Next, bool val);

  // The newest unlocked index and the highlighted button of the last filling.
  int unlocked() const { return _unlock; }
  int current() const { return currentLevel; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  rt::Routine SetData();
  void ScrollTo(int index);
  static void KeepInView(const rt::ScrollView& view, rt::RectTransform& content);
  rt::Vec3 ButtonPosition(int index) const;

  int _unlock = 0;
  int currentLevel = 0;
};
