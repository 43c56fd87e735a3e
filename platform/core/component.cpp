/*
 * Keeps a component's state flags consistent and passes its timing work to the runtime's
 * scheduler. The enabled flag, creation, destruction and the object's active state are folded into
 * live_ by RefreshLive, which calls OnEnable or OnDisable just when that result flips. Destroy
 * marks and queues the component; actual removal comes later.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace rt {

Component::~Component() {
  if (object_ && !object_->isTemplate()) object_->runtime().Unregister(this);
}

Runtime& Component::runtime() const { return object_->runtime(); }
const Clock& Component::time() const { return object_->runtime().clock(); }
KeyValueStore& Component::store() const { return object_->runtime().store(); }
Random& Component::random() const { return object_->runtime().random(); }
const Settings& Component::settings() const { return object_->runtime().settings(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ && !object_->isTemplate()) RefreshLive();
}

void Component::Destroy() {
  if (removed_ || !object_) return;
  // Set before queueing and before the hook, so a repeated Destroy() returns at once and the
  // component is queued a single time.
  removed_ = true;
  object_->Changed();
  if (object_->isTemplate()) return;
  object_->runtime().QueueDestroy(this);
  OnDestroyRequested();
}

void Component::EnsureCreated() {
  if (created_ || destroyed_) return;
  created_ = true;
  OnCreate();
}

void Component::RefreshLive() {
  // Including created_ means OnEnable can't run before EnsureCreated has called OnCreate.
  const bool now = enabled_ && !destroyed_ && object_->activeInHierarchy() && created_;
  if (now == live_) return;
  // Stored before the hooks, so a SetEnabled call made inside one compares against the new state.
  live_ = now;
  if (now) {
    OnEnable();
    // live_ is read again because OnEnable may have switched the component off. startQueued_
    // prevents a second queueing when it is toggled before its start.
    if (live_ && !started_ && !startQueued_) {
      startQueued_ = true;
      object_->runtime().QueueStart(this);
    }
  } else {
    object_->runtime().scheduler().StopAll(this);
    OnDisable();
  }
}

void Component::Invoke(std::string name, float seconds, std::function<void()> step) {
  Runtime& rt = object_->runtime();
  rt.scheduler().Invoke(this, std::move(name), seconds, std::move(step), rt.clock());
}

void Component::CancelInvoke(const std::string& name) { object_->runtime().scheduler().CancelInvoke(this, name); }

bool Component::IsInvoking(const std::string& name) const {
  return object_->runtime().scheduler().IsInvoking(this, name);
}

void Component::StartRoutine(Routine routine) {
  if (!live_) {
    Log::Write(std::string("Routine not started: ") + object_->name() + " is inactive");
    return;
  }
  Runtime& rt = object_->runtime();
  rt.scheduler().StartRoutine(this, std::move(routine), rt.clock());
}

void Component::StopAllRoutines() { object_->runtime().scheduler().StopRoutines(this); }

}  // namespace rt
