// Tells the player, once a run, when their progress can't be saved right now
// or when a damaged save was mended: a card at the top of every screen (it
// is kept across screens) that goes by itself after a few seconds or on OK.
// What went wrong in detail is in the log only.
#pragma once

#include <set>
#include <string>

#include "platform/core/key_value_store.h"
#include "platform/core/object.h"

namespace rt {
class Runtime;
class Text;
}  // namespace rt

class SaveNotice : public rt::ComponentOf<SaveNotice> {
 public:
  static inline rt::Ref<SaveNotice> Instance;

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
