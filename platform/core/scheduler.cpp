/*
 * Keeps delayed calls and coroutines per component and advances them once per frame in Run.
 * Cancelling only marks an entry dead, and Compact erases it at the end of Run, so code running
 * inside a call or routine can cancel or add entries without disturbing the loops. Entries sit
 * behind unique_ptr, which keeps pointers to them valid when the vectors grow. Owners are matched
 * by raw pointer for cancelling, but checked through a Ref before anything runs.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/component.h"

namespace rt {

Scheduler::~Scheduler() {
  for (auto& e : routines_)
    if (e->handle) e->handle.destroy();
}

void Scheduler::Invoke(Component* owner, std::string name, float seconds, std::function<void()> step,
                       const Clock& clock) {
  // The due time is in game time, so a time scale of 0 holds the call back. nextSeq_ keeps calls
  // with equal due times in the order they were made.
  calls_.push_back(std::make_unique<Call>(
      Call{Ref<Component>(owner), owner, std::move(name), clock.time + seconds, nextSeq_++, std::move(step)}));
}

void Scheduler::CancelInvoke(Component* owner, const std::string& name) {
  for (auto& c : calls_)
    if (c->ownerRaw == owner && c->name == name) c->dead = true;
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& name) const {
  for (auto& c : calls_)
    if (!c->dead && c->ownerRaw == owner && c->name == name) return true;
  return false;
}

void Scheduler::StartRoutine(Component* owner, Routine routine, const Clock& clock) {
  auto h = routine.Release();
  if (!h) return;
  routines_.push_back(std::make_unique<Entry>(Entry{Ref<Component>(owner), owner, h}));
  Entry* e = routines_.back().get();
  // The routine runs up to its first wait before StartRoutine returns.
  Resume(*e, clock);
}

void Scheduler::StopRoutines(Component* owner) {
  for (auto& e : routines_) {
    if (e->ownerRaw != owner || e->dead) continue;
    e->dead = true;
    // A routine that stops its own component is still on the stack: its frame
    // is destroyed after it suspends.
    if (!e->running && e->handle) {
      e->handle.destroy();
      // Cleared so that Compact does not destroy the same frame again.
      e->handle = {};
    }
  }
}

void Scheduler::StopAll(Component* owner) {
  for (auto& c : calls_)
    if (c->ownerRaw == owner) c->dead = true;
  StopRoutines(owner);
}

void Scheduler::Resume(Entry& e, const Clock& clock) {
  e.running = true;
  ++running_;
  e.handle.resume();
  --running_;
  e.running = false;
  // dead can turn true during resume, when the routine stops its own component; its frame is freed
  // only now that it has suspended.
  if (e.dead || e.handle.done()) {
    e.dead = true;
    e.handle.destroy();
    e.handle = {};
    return;
  }
  WaitState& w = e.handle.promise().wait;
  e.waitFrame = clock.frameCount;
  // The wait counts from the suspension: 2 seconds asked for at time 5 end at 7.
  if (w.kind == WaitKind::GameTime) w.until = clock.time + w.seconds;
  if (w.kind == WaitKind::RealTime) w.until = clock.realTime + w.seconds;
}

bool Scheduler::Ready(const Entry& e, const Clock& clock) const {
  const WaitState& w = e.handle.promise().wait;
  switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      // A routine that suspends in frame 10 is not ready in that frame's Run, but in frame 11.
      // Timed waits have no such check, so a wait of 0 seconds may end in the same frame.
      return clock.frameCount > e.waitFrame;
    case WaitKind::GameTime:
      return clock.time + kTimeEpsilon >= w.until;
    case WaitKind::RealTime:
      return clock.realTime + kTimeEpsilon >= w.until;
    case WaitKind::Condition:
      return clock.frameCount > e.waitFrame && (!w.condition || w.condition());
  }
  return false;
}

void Scheduler::Run(const Clock& clock) {
  // Delayed calls that are due, earliest first.
  std::vector<Call*> due;
  for (auto& c : calls_)
    if (!c->dead && clock.time + kTimeEpsilon >= c->due) due.push_back(c.get());
  std::stable_sort(due.begin(), due.end(),
                   [](const Call* a, const Call* b) { return a->due != b->due ? a->due < b->due : a->seq < b->seq; });
  for (Call* c : due) {
    if (c->dead) continue;  // cancelled by an earlier call of this frame
    // Marked before the step runs, so the step can schedule itself again under the same name.
    c->dead = true;
    Component* owner = c->owner.get();
    // A call that falls due while its owner is inactive is dropped, not postponed.
    if (!owner || !owner->isActiveAndEnabled()) continue;
    auto step = std::move(c->step);
    ++running_;
    step();
    --running_;
  }

  // Routines: only those that existed when this pass began.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *routines_[i];
    if (e.dead || !e.handle) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) {
      e.dead = true;
      continue;
    }
    if (Ready(e, clock)) Resume(e, clock);
  }
  Compact();
}

void Scheduler::Compact() {
  std::erase_if(calls_, [](const std::unique_ptr<Call>& c) { return c->dead; });
  std::erase_if(routines_, [](const std::unique_ptr<Entry>& e) {
    if (!e->dead) return false;
    if (e->handle) e->handle.destroy();
    return true;
  });
}

size_t Scheduler::pendingCalls() const {
  return std::count_if(calls_.begin(), calls_.end(), [](auto& c) { return !c->dead; });
}

size_t Scheduler::runningRoutines() const {
  return std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->dead; });
}

}  // namespace rt
