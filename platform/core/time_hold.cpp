/*
 * Recomputes the clock's time scale from the set speed and the open holds after each change to
 * either.
 */
#include "platform/core/time_hold.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/runtime.h"

namespace rt {

void TimeHoldTable::SetSpeed(float speed) {
  speed_ = speed < 0 ? 0 : speed;
  Apply();
}

uint64_t TimeHoldTable::Add(std::string what) {
  // Ids start at 1, so a TimeHold can use 0 for no hold.
  const uint64_t id = next_++;
  holds_.emplace_back(id, std::move(what));
  Apply();
  return id;
}

void TimeHoldTable::Drop(uint64_t id) {
  std::erase_if(holds_, [id](const auto& h) { return h.first == id; });
  Apply();
}

std::vector<std::string> TimeHoldTable::holders() const {
  std::vector<std::string> out;
  for (const auto& h : holds_) out.push_back(h.second);
  return out;
}

// At speed 2 with two holds, dropping one keeps 0; dropping the other gives 2.
void TimeHoldTable::Apply() { clock_.timeScale = holds_.empty() ? speed_ : 0; }

void TimeHold::Take(Runtime& runtime, std::string what) {
  if (held()) return;
  std::shared_ptr<TimeHoldTable> table = runtime.timeHolds();
  id_ = table->Add(std::move(what));
  table_ = table;
}

void TimeHold::Release() {
  // If the table went first, lock gives null and nothing is dropped.
  if (std::shared_ptr<TimeHoldTable> table = table_.lock(); table && id_) table->Drop(id_);
  table_.reset();
  id_ = 0;
}

}  // namespace rt
