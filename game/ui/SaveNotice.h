// Tells the player, once a run, when their progress can't be saved right now
// or when a damaged save was mended: a strip in the middle of the top bar of
// every screen (it is kept across screens), clear of the buttons and of the
// board, that goes by itself after a few seconds or when it is tapped.
// What went wrong in detail is in the log only.
#pragma once

#include <set>
#include <string>

#include "platform/core/key_value_store.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rt {
class Runtime;
class Text;
}  // namespace rt

class SaveNotice : public rt::ComponentOf<SaveNotice> {
 public:
  static inline rt::Ref<SaveNotice> Instance;
  // The strip, in canvas units from the top centre of the safe area.
  static constexpr float kStripX = -4, kStripY = 110;
  static constexpr rt::Vec2 kStripSize{390, 190};

  // --- configured
  rt::Ref<rt::Object> Card;
  rt::Ref<rt::Text> Message;
  float Seconds = 6;

  // Builds the kept notice once per run.
  static void Ensure(rt::Runtime& runtime);
  // The words the player reads for a notice.
  static std::string Words(rt::KeyValueStore::Notice notice, int recoveredKeys);

  void Hide();
  bool showing() const;

  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  std::set<int> shown_;
};
