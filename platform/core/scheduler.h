// Delayed calls and routines of components, run on the frame loop after the
// components' per-frame step. Both belong to a component and never run once it
// is disabled or destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace rt {

class Component;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Invoke(Component* owner, std::string name, float seconds, std::function<void()> step, const Clock& clock);
  void CancelInvoke(Component* owner, const std::string& name);
  bool IsInvoking(const Component* owner, const std::string& name) const;
  void StartRoutine(Component* owner, Routine routine, const Clock& clock);
  // Ends every routine and delayed call of the owner.
  void StopAll(Component* owner);
  void StopRoutines(Component* owner);

  // Runs the delayed calls that are due, then resumes the routines whose wait is over.
  void Run(const Clock& clock);

  size_t pendingCalls() const;
  size_t runningRoutines() const;

 private:
  struct Call {
    Ref<Component> owner;
    const Component* ownerRaw;
    std::string name;
    double due;
    uint64_t seq;
    std::function<void()> step;
    bool dead = false;
  };
  struct Entry {
    Ref<Component> owner;
    const Component* ownerRaw;
    Routine::Handle handle;
    uint64_t waitFrame = 0;
    bool dead = false;
    bool running = false;
  };

  void Resume(Entry& e, const Clock& clock);
  bool Ready(const Entry& e, const Clock& clock) const;
  void Compact();

  std::vector<std::unique_ptr<Call>> calls_;
  std::vector<std::unique_ptr<Entry>> routines_;
  uint64_t nextSeq_ = 0;
  int running_ = 0;  // > 0 while Run() is inside a call or a routine
};

}  // namespace rt
